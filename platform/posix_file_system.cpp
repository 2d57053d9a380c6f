// The file layer on POSIX systems (Linux, the BSDs, macOS).
#include <dirent.h>
#include <fcntl.h>
#if defined(__linux__)
#include <linux/falloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/file_system.h"

namespace korvanel {

namespace {

int Descriptor(FileHandle file) { return static_cast<int>(file); }

void SetFromErrno(FileError& error, int code) { error.Set(std::strerror(code)); }

// The reason a path that is there is not read or replaced: only regular files
// are, since a FIFO, a device or a socket could make a read or write wait for ever.
bool CheckRegular(const struct stat& info, FileError& error) {
  if (S_ISREG(info.st_mode)) return true;
  error.Set(S_ISDIR(info.st_mode) ? "is a directory" : "not a regular file");
  return false;
}

// Opens without waiting (a FIFO with no writer, a device that is not ready), then
// checks what was opened, so that nothing but a regular file is ever read or
// written; the descriptor waits again for its reads and writes once it passes.
int OpenWithoutWaiting(const char* path, int flags, FileError& error, bool* missing = nullptr) {
  int file;
  do file = ::open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  while (file < 0 && errno == EINTR);
  if (file < 0) {
    if (missing) *missing = errno == ENOENT;
    SetFromErrno(error, errno);
    return -1;
  }
  struct stat info {};
  if (::fstat(file, &info) != 0) {
    SetFromErrno(error, errno);
    ::close(file);
    return -1;
  }
  if (!CheckRegular(info, error)) {
    ::close(file);
    return -1;
  }
  const int status = ::fcntl(file, F_GETFL);
  if (status < 0 || ::fcntl(file, F_SETFL, status & ~O_NONBLOCK) != 0) {
    SetFromErrno(error, errno);
    ::close(file);
    return -1;
  }
  return file;
}

// A path that is there but is no regular file is refused before it is opened
// at all: opening some devices has effects of its own.
bool RefuseIfSpecial(const char* path, FileError& error) {
  struct stat info {};
  if (::stat(path, &info) != 0) return true;  // the open will say why
  return CheckRegular(info, error);
}

bool NoName(const char* path, FileError& error) {
  if (path != nullptr && path[0] != '\0') return false;
  error.Set("no file name");
  return true;
}

bool WriteAll(int file, const uint8_t* bytes, size_t count, off_t at) {
  while (count > 0) {
    ssize_t done = ::pwrite(file, bytes, count, at);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return false;
    if (done == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += done;
    at += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

// Makes sure the first `count` bytes of `file` have their blocks on disk, so
// that writing them cannot run out of space. A file system that cannot reserve
// (it has no such call) is written as before.
// The file keeps its size: a short file grows only as the bytes are written.
bool Reserve(int file, int32_t count, FileError& error) {
  if (count <= 0) return true;
  int code = 0;
#if defined(__linux__)
  while (::fallocate(file, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(count)) != 0) {
    if (errno == EINTR) continue;
    code = errno;
    break;
  }
#else
  (void)file;  // elsewhere the writes themselves find out
#endif
  if (code == 0 || code == EOPNOTSUPP || code == ENOSYS) return true;
  SetFromErrno(error, code);
  return false;
}

// Copies everything of `from` beyond `offset` to the same place in `to`.
bool CopyTail(int from, off_t offset, int to) {
  static uint8_t chunk[65536];
  for (off_t at = offset;;) {
    ssize_t got = ::pread(from, chunk, sizeof chunk, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, chunk, static_cast<size_t>(got), at)) return false;
    at += got;
  }
}

// The directory part of a path ("." for a bare name), for its write permission
// and its flush after a rename.
void DirectoryOf(const char* file, char* directory, size_t capacity) {
  std::snprintf(directory, capacity, "%s", file);
  char* slash = std::strrchr(directory, '/');
  if (slash == directory) slash[1] = '\0';
  else if (slash) *slash = '\0';
  else std::snprintf(directory, capacity, ".");
}

void SyncDirectoryOf(const char* file) {
  char directory[PATH_MAX];
  DirectoryOf(file, directory, sizeof directory);
  int handle = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return;  // the rename has happened; this only hurries it to disk
  ::fsync(handle);
  ::close(handle);
}

// The file the bytes should finally land in: a symbolic link is followed, so
// that saving through a link saves the file it names, not the link.
bool ResolveTarget(const char* target, char* resolved, FileError& error) {
  struct stat info;
  if (::lstat(target, &info) == 0 && S_ISLNK(info.st_mode)) {
    if (::realpath(target, resolved) != nullptr) return true;
    SetFromErrno(error, errno);
    return false;
  }
  if (std::strlen(target) >= PATH_MAX) {
    error.Set("File name too long");
    return false;
  }
  std::snprintf(resolved, PATH_MAX, "%s", target);
  return true;
}

bool EndsWithIgnoringCase(const char* name, const char* suffix) {
  const size_t n = std::strlen(name), m = std::strlen(suffix);
  if (n < m) return false;
  for (size_t i = 0; i < m; ++i) {
    char a = name[n - m + i], b = suffix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

// The method for a resolved target, with the facts it was chosen on.
SaveMethod MethodFor(const char* target, struct stat& info, bool& exists, FileError& error) {
  exists = false;
  if (::stat(target, &info) != 0) {
    if (errno == ENOENT) return SaveMethod::NewFile;
    SetFromErrno(error, errno);
    return SaveMethod::None;
  }
  exists = true;
  if (!CheckRegular(info, error)) return SaveMethod::None;
  // A file its owner made read-only stays as it is, whichever way it would be
  // saved: no write permission bit at all means read-only also for a user (root)
  // whom the system would let write it.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    error.Set(kReadOnlyReason);
    return SaveMethod::None;
  }
  if (::access(target, W_OK) != 0) {
    SetFromErrno(error, errno);
    return SaveMethod::None;
  }
  // A rename puts a new file in the old one's place: it would break a second
  // link, give another user's file to this user, lose a tail it cannot read,
  // need a directory it may not write, and copy a large or sparse file whole.
  char directory[PATH_MAX];
  DirectoryOf(target, directory, sizeof directory);
  const bool sparse = info.st_size > 0 && info.st_blocks * 512 < info.st_size;
  if (info.st_nlink != 1 || info.st_uid != ::geteuid() || ::access(target, R_OK) != 0 ||
      ::access(directory, W_OK | X_OK) != 0 || info.st_size > kLargestRenamedFile || sparse)
    return SaveMethod::InPlace;
  return SaveMethod::Rename;
}

// Writes the head into the existing file at offset 0 and flushes it; nothing
// beyond the head is touched, so holes stay holes. Without `keepTail` the
// file is cut after the head.
bool WriteInPlace(const char* target, const uint8_t* bytes, int32_t count, bool keepTail,
                  FileError& error) {
  int file = OpenWithoutWaiting(target, O_WRONLY, error);
  if (file < 0) return false;
  // The blocks of the head are reserved before a byte is written: a sparse
  // file's holes need new blocks, and a disk that cannot give them must fail
  // the save while the old content is still whole.
  if (!Reserve(file, count, error)) {
    ::close(file);
    return false;
  }
  bool ok = WriteAll(file, bytes, static_cast<size_t>(count), 0) &&
            (keepTail || ::ftruncate(file, static_cast<off_t>(count)) == 0) && ::fsync(file) == 0;
  if (!ok) SetFromErrno(error, errno);
  if (::close(file) != 0 && ok) {
    SetFromErrno(error, errno);
    ok = false;
  }
  return ok;
}

// Removes what an interrupted save left under the exact temporary name, and
// only what such a save can have left: a regular file of this user with one
// link. False (with a reason) when something else stands there, which is kept.
bool RemoveLeftTemporary(const char* temporary, FileError& error) {
  struct stat info {};
  if (::lstat(temporary, &info) != 0) {
    if (errno == ENOENT) return true;
    SetFromErrno(error, errno);
    return false;
  }
  if (!S_ISREG(info.st_mode) || info.st_nlink != 1 || info.st_uid != ::geteuid()) {
    error.Set("the temporary name is taken by another file");
    return false;
  }
  if (::unlink(temporary) != 0 && errno != ENOENT) {
    SetFromErrno(error, errno);
    return false;
  }
  return true;
}

// Makes the temporary file afresh under its fixed name: one left by an
// interrupted save is removed first, and the name is never followed if it is
// a link. -1 when it cannot be made.
int CreateTemporary(const char* temporary, FileError& error) {
  if (!RemoveLeftTemporary(temporary, error)) return -1;
  int file;
  do file = ::open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  while (file < 0 && errno == EINTR);
  if (file < 0) SetFromErrno(error, errno);
  return file;
}

enum class RenameOutcome {
  Done,
  NotStarted,  // the temporary file could not be made as it must be: nothing was written
  Failed,      // writing, flushing or renaming failed: the target is untouched
};

// The complete new file beside the target, flushed and renamed over it. The new
// file gets the old one's permissions and group (a group this user may not give
// stops the rename before anything is written).
RenameOutcome WriteAndRename(const char* target, const char* temporary, const struct stat* old,
                             const uint8_t* bytes, int32_t count, bool keepTail,
                             FileError& error) {
  int fresh = CreateTemporary(temporary, error);
  if (fresh < 0) return RenameOutcome::NotStarted;
  mode_t mode;
  if (old) {
    mode = old->st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  bool ready = ::fchmod(fresh, mode) == 0;
  if (ready && old) {
    struct stat made {};
    ready = ::fstat(fresh, &made) == 0 &&
            (made.st_gid == old->st_gid ||
             ::fchown(fresh, static_cast<uid_t>(-1), old->st_gid) == 0);
  }
  if (!ready) {
    SetFromErrno(error, errno);
    ::close(fresh);
    ::unlink(temporary);
    return RenameOutcome::NotStarted;
  }
  bool ok = Reserve(fresh, count, error) && WriteAll(fresh, bytes, static_cast<size_t>(count), 0);
  if (ok && keepTail && old && old->st_size > count) {
    int source = OpenWithoutWaiting(target, O_RDONLY, error);
    ok = source >= 0 && CopyTail(source, count, fresh);
    if (source >= 0) ::close(source);
  }
  ok = ok && ::fsync(fresh) == 0;
  if (!ok && error.text[0] == '\0') SetFromErrno(error, errno);
  if (::close(fresh) != 0 && ok) {
    SetFromErrno(error, errno);
    ok = false;
  }
  if (ok && ::rename(temporary, target) != 0) {
    SetFromErrno(error, errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temporary);
    return RenameOutcome::Failed;
  }
  SyncDirectoryOf(target);
  return RenameOutcome::Done;
}

}  // namespace

bool OpenRegularFile(const char* path, FileHandle& file, FileError& error) {
  file = kNoFile;
  if (NoName(path, error) || !RefuseIfSpecial(path, error)) return false;
  const int opened = OpenWithoutWaiting(path, O_RDONLY, error);
  if (opened < 0) return false;
  file = opened;
  return true;
}

bool OpenOrCreateRegularFile(const char* path, FileHandle& file, FileError& error) {
  file = kNoFile;
  if (NoName(path, error) || !RefuseIfSpecial(path, error)) return false;
  bool missing = false;
  int opened = OpenWithoutWaiting(path, O_RDONLY, error, &missing);
  if (opened < 0 && missing) {
    int created = ::open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (created < 0) {
      SetFromErrno(error, errno);
      return false;
    }
    ::close(created);
    error.Clear();
    opened = OpenWithoutWaiting(path, O_RDONLY, error);
  }
  if (opened < 0) return false;
  file = opened;
  return true;
}

bool ReadFromStart(FileHandle file, uint8_t* buffer, int32_t capacity, int32_t& count,
                   FileError& error) {
  count = 0;
  if (file == kNoFile) {
    error.Set("no file");
    return false;
  }
  while (count < capacity) {
    ssize_t got = ::pread(Descriptor(file), buffer + count, static_cast<size_t>(capacity - count),
                          count);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      SetFromErrno(error, errno);
      return false;
    }
    if (got == 0) break;
    count += static_cast<int32_t>(got);
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) ::close(Descriptor(file));
}

bool ReadWholeFile(const char* path, uint8_t* buffer, int32_t capacity, int32_t& count,
                   bool& more, FileError& error) {
  count = 0;
  more = false;
  FileHandle file;
  if (!OpenRegularFile(path, file, error)) return false;
  bool ok = ReadFromStart(file, buffer, capacity, count, error);
  if (ok && count == capacity) {
    uint8_t probe;
    ssize_t got;
    do got = ::pread(Descriptor(file), &probe, 1, capacity);
    while (got < 0 && errno == EINTR);
    more = got > 0;
  }
  CloseFile(file);
  return ok;
}

FileKind KindOf(const char* path) {
  struct stat info {};
  if (path == nullptr || ::stat(path, &info) != 0) return FileKind::Missing;
  if (S_ISREG(info.st_mode)) return FileKind::Regular;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  return FileKind::Other;
}

bool ListDirectory(const char* directory, const char* suffix, VisitEntry visit, void* context,
                   FileError& error) {
  DIR* search = ::opendir(directory);
  if (search == nullptr) {
    SetFromErrno(error, errno);
    return false;
  }
  static char entryPath[PATH_MAX];
  while (const dirent* entry = ::readdir(search)) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    if (!EndsWithIgnoringCase(name, suffix)) continue;
    std::snprintf(entryPath, sizeof entryPath, "%s/%s", directory, name);
    visit(DirectoryEntry{name, KindOf(entryPath)}, context);
  }
  ::closedir(search);
  return true;
}

bool CurrentDirectory(char* buffer, int capacity) {
  return capacity > 0 && ::getcwd(buffer, static_cast<size_t>(capacity)) != nullptr;
}

bool MakeDirectory(const char* path, FileError& error) {
  if (path == nullptr) {
    SetFromErrno(error, ENOENT);
    return false;
  }
  if (::mkdir(path, 0777) == 0) return true;
  const int code = errno;
  if (code == EEXIST && KindOf(path) == FileKind::Directory) return true;
  SetFromErrno(error, code);
  return false;
}

bool ChangeDirectory(const char* path, FileError& error) {
  if (path != nullptr && ::chdir(path) == 0) return true;
  SetFromErrno(error, path == nullptr ? ENOENT : errno);
  return false;
}

SaveMethod ChooseSaveMethod(const char* path, FileError& error) {
  if (NoName(path, error)) return SaveMethod::None;
  static char target[PATH_MAX];
  if (!ResolveTarget(path, target, error)) return SaveMethod::None;
  struct stat info {};
  bool exists;
  return MethodFor(target, info, exists, error);
}

namespace {

bool Save(const char* path, const uint8_t* bytes, int32_t count, bool keepTail, SaveMethod& used,
          FileError& error) {
  used = SaveMethod::None;
  if (NoName(path, error) || count < 0) return false;
  static char target[PATH_MAX];
  if (!ResolveTarget(path, target, error)) return false;
  struct stat info {};
  bool exists;
  SaveMethod method = MethodFor(target, info, exists, error);
  if (method == SaveMethod::None) return false;

  static char temporary[PATH_MAX];
  const bool named = TemporaryNameFor(target, temporary, sizeof temporary);
  if (method != SaveMethod::InPlace) {
    RenameOutcome outcome = RenameOutcome::NotStarted;
    if (!named) error.Set("File name too long");
    else
      outcome = WriteAndRename(target, temporary, exists ? &info : nullptr, bytes, count, keepTail,
                               error);
    if (outcome == RenameOutcome::Done) {
      used = method;
      return true;
    }
    // A failure half-way (a full disk, an I/O error) is reported with the old file
    // whole. Where no temporary file could be made, a new file has nothing to
    // write into, but an existing one can still be written in place.
    if (outcome == RenameOutcome::Failed || !exists) return false;
    error.Clear();
  }
  if (!WriteInPlace(target, bytes, count, keepTail, error)) return false;
  FileError ignored;
  if (named) RemoveLeftTemporary(temporary, ignored);  // one left by an interrupted save
  used = SaveMethod::InPlace;
  return true;
}

}  // namespace

bool SaveFileHead(const char* path, const uint8_t* bytes, int32_t count, SaveMethod& used,
                  FileError& error) {
  return Save(path, bytes, count, true, used, error);
}

bool SaveWholeFile(const char* path, const uint8_t* bytes, int32_t count, SaveMethod& used,
                   FileError& error) {
  return Save(path, bytes, count, false, used, error);
}

}  // namespace korvanel
