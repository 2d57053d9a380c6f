// The program's file layer: every file the program reads, lists or replaces goes through these calls,
// one implementation per operating system (posix_file_system.cpp, win32_file_system.cpp).
#pragma once

#include <cstdint>

namespace korvanel {

// Paths are UTF-8 text; the Windows implementation converts them to UTF-16 at each call.

// An open file as the system numbers it (a descriptor, or a handle on Windows).
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// Why a call failed, as one short line of text ("not a regular file", "Permission denied"),
// the same words on every system for the same cause.
struct FileError {
  static constexpr int kCapacity = 160;
  char text[kCapacity] = "";
  void Set(const char* reason);
  void Clear() { text[0] = '\0'; }
};

// Why a save refuses a file that has no write permission at all, whoever runs the program.
constexpr char kReadOnlyReason[] = "the file is read-only";

// What kind of thing a path names, as far as opening it is concerned.
enum class FileKind { Missing, Regular, Directory, Other };

// How a save put its bytes into the target.
enum class SaveMethod {
  None,     // nothing was written
  NewFile,  // the target did not exist: a complete new file was renamed into place
  Rename,   // a complete new file, flushed to disk, replaced the old one by rename
  InPlace,  // the head was written into the existing file and flushed; the rest was not touched
};

// Files larger than this are saved in place: copying their tail for a rename
// would rewrite (and un-sparse) far more than the head that changed.
constexpr int64_t kLargestRenamedFile = int64_t{64} << 20;

// Opens an existing regular file for reading without ever waiting on it: a FIFO, a
// device or a directory is refused at once with a reason. Others may go on reading
// and writing the file (and this program may replace it) while it is held.
bool OpenRegularFile(const char* path, FileHandle& file, FileError& error);

// As OpenRegularFile, but a path that names nothing is first created as an empty file.
bool OpenOrCreateRegularFile(const char* path, FileHandle& file, FileError& error);

// Reads up to `capacity` bytes from the start of `file` into `buffer`, waiting for
// each read; `count` says how many came. False (with a reason) when a read fails.
bool ReadFromStart(FileHandle file, uint8_t* buffer, int32_t capacity, int32_t& count,
                   FileError& error);

// Lets go of a file; kNoFile is ignored.
void CloseFile(FileHandle file);

// Opens a regular file, reads its first `capacity` bytes and closes it again;
// `more` is true when the file holds bytes beyond them.
bool ReadWholeFile(const char* path, uint8_t* buffer, int32_t capacity, int32_t& count,
                   bool& more, FileError& error);

// What `path` names; a symbolic link counts as what it points to.
FileKind KindOf(const char* path);

// One entry of a directory listing: its bare name (UTF-8) and what it names (a
// symbolic link counts as what it points to; Missing for a dangling one).
struct DirectoryEntry {
  const char* name;
  FileKind kind;
};
using VisitEntry = void (*)(const DirectoryEntry& entry, void* context);

// Calls `visit` for every entry of `directory` whose name ends in `suffix` (letter case
// ignored), in no particular order, "." and ".." left out. False when the directory
// cannot be read.
bool ListDirectory(const char* directory, const char* suffix, VisitEntry visit, void* context,
                   FileError& error);

// Whether `path` names its place without the current directory: "/..." on POSIX;
// "C:\\...", "C:/...", "\\\\server\\..." or "\\..." on Windows.
bool IsAbsolutePath(const char* path);

// `name` as seen from `folder`: `name` itself when it is absolute or `folder` is
// empty, else folder + separator + name (no second separator when `folder` ends
// in one). False, with `out` empty, when the result does not fit `capacity`.
bool PathInFolder(const char* folder, const char* name, char* out, int capacity);

// Copies the current directory into `buffer` (UTF-8); false when it does not fit.
bool CurrentDirectory(char* buffer, int capacity);

// Makes the directory `path` (its parent must exist); true as well when `path`
// already is a directory.
bool MakeDirectory(const char* path, FileError& error);

// Makes `path` the current directory; false (with a reason) when it cannot be entered.
bool ChangeDirectory(const char* path, FileError& error);

// The way SaveFileHead would save `path` now: NewFile for a missing target, Rename for
// a regular file that a rename replaces without losing anything (one link, owned by
// this user, readable, in a directory this user can write, at most kLargestRenamedFile
// bytes), InPlace for any other regular file, None for anything else (`error` says why).
SaveMethod ChooseSaveMethod(const char* path, FileError& error);

// Makes the file at `path` begin with the `count` bytes, keeping whatever it holds beyond
// them, by the method ChooseSaveMethod picks (a symbolic link is followed; the file it
// names is saved). A rename that the system refuses falls back to writing in place. The
// old content stays whole until the new file is complete on disk, except in place, where
// only the first `count` bytes are rewritten. A temporary file left by an interrupted
// save of the same file is removed. `used` says how it was done.
bool SaveFileHead(const char* path, const uint8_t* bytes, int32_t count, SaveMethod& used,
                  FileError& error);

// As SaveFileHead, but afterwards the file holds exactly the `count` bytes: whatever
// it held beyond them is gone (a text file written anew, such as an exported map).
bool SaveWholeFile(const char* path, const uint8_t* bytes, int32_t count, SaveMethod& used,
                   FileError& error);

// The temporary file a save of `target` writes before the rename: "." + the target's name
// + "~kv", in the same directory, the name cut (at a character boundary) so that it stays
// within 255 bytes. The same target always gets the same name. False when it does not
// fit `capacity`.
bool TemporaryNameFor(const char* target, char* out, int capacity);

}  // namespace korvanel
