// The file layer on Windows: wide-character calls with UTF-8 paths converted at each call, long
// paths through the \\?\ form, devices and pipes refused, saves by ReplaceFileW or MoveFileExW.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/file_system.h"

namespace korvanel {

namespace {

// Paths at least this long take the \\?\ form, which lifts the 260-character
// limit; a directory path must leave room for an 8.3 name below it, hence 248.
constexpr size_t kLongPathFrom = MAX_PATH - 12;

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle FromHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

// The same words as the C library's strerror on Linux for the causes both
// systems share, so that a message reads the same on both.
void SetFromCode(FileError& error, DWORD code) {
  struct Known {
    DWORD code;
    const char* text;
  };
  static constexpr Known kKnown[] = {
      {ERROR_FILE_NOT_FOUND, "No such file or directory"},
      {ERROR_PATH_NOT_FOUND, "No such file or directory"},
      {ERROR_INVALID_NAME, "Invalid argument"},
      {ERROR_BAD_PATHNAME, "Invalid argument"},
      {ERROR_ACCESS_DENIED, "Permission denied"},
      {ERROR_WRITE_PROTECT, "Read-only file system"},
      {ERROR_SHARING_VIOLATION, "in use by another program"},
      {ERROR_LOCK_VIOLATION, "in use by another program"},
      {ERROR_DISK_FULL, "No space left on device"},
      {ERROR_HANDLE_DISK_FULL, "No space left on device"},
      {ERROR_FILENAME_EXCED_RANGE, "File name too long"},
      {ERROR_DIRECTORY, "Not a directory"},
      {ERROR_NOT_READY, "device not ready"},
  };
  for (const Known& known : kKnown) {
    if (known.code == code) {
      error.Set(known.text);
      return;
    }
  }
  char text[48];
  std::snprintf(text, sizeof text, "Windows error %lu", static_cast<unsigned long>(code));
  error.Set(text);
}

void SetFromLastError(FileError& error) { SetFromCode(error, GetLastError()); }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) {
  return text.compare(0, std::wcslen(prefix), prefix) == 0;
}

// UTF-8 to UTF-16; false for text that is not UTF-8.
bool ToWide(const char* text, std::wstring& wide) {
  wide.clear();
  if (text == nullptr || text[0] == '\0') return true;
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, nullptr, 0);
  if (length <= 0) return false;
  wide.resize(static_cast<size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text, -1, wide.data(), length);
  wide.resize(static_cast<size_t>(length - 1));
  return true;
}

// UTF-16 to UTF-8 into a buffer; false when it does not fit.
bool ToUtf8(const wchar_t* wide, char* out, int capacity) {
  if (capacity <= 0) return false;
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0 || length > capacity) return false;
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, capacity, nullptr, nullptr);
  return true;
}

// A path as the wide calls take it: UTF-16, and beyond the short limit in the
// \\?\ form (absolute, with backslashes, "." and ".." resolved).
bool WidePath(const char* path, std::wstring& wide, FileError& error) {
  if (path == nullptr || path[0] == '\0') {
    error.Set("no file name");
    return false;
  }
  if (!ToWide(path, wide)) {
    error.Set("file name is not UTF-8 text");
    return false;
  }
  if (wide.size() < kLongPathFrom || StartsWith(wide, L"\\\\?\\")) return true;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) {
    SetFromLastError(error);
    return false;
  }
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) {
    SetFromLastError(error);
    return false;
  }
  full.resize(got);
  if (StartsWith(full, L"\\\\")) wide = L"\\\\?\\UNC\\" + full.substr(2);
  else wide = L"\\\\?\\" + full;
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

// Opens for reading with every kind of sharing: others may read and write the
// file, and a save may replace it by rename, while it is held.
HANDLE OpenShared(const std::wstring& wide, DWORD access) {
  return CreateFileW(wide.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Refuses what is not a regular file before anything reads from it: a console,
// a serial line or a pipe would make a read wait.
bool CheckRegular(HANDLE handle, FileError& error) {
  const DWORD type = GetFileType(handle);
  if (type == FILE_TYPE_DISK) return true;
  error.Set("not a regular file");
  return false;
}

bool OpenChecked(const char* path, bool create, FileHandle& file, FileError& error) {
  file = kNoFile;
  std::wstring wide;
  if (!WidePath(path, wide, error)) return false;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    error.Set("is a directory");
    return false;
  }
  HANDLE handle = OpenShared(wide, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE && create && GetLastError() == ERROR_FILE_NOT_FOUND) {
    HANDLE created = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (created != INVALID_HANDLE_VALUE) CloseHandle(created);
    handle = OpenShared(wide, GENERIC_READ);
  }
  if (handle == INVALID_HANDLE_VALUE) {
    SetFromLastError(error);
    return false;
  }
  if (!CheckRegular(handle, error)) {
    CloseHandle(handle);
    return false;
  }
  file = FromHandle(handle);
  return true;
}

bool WriteAll(HANDLE handle, const uint8_t* bytes, int64_t count) {
  while (count > 0) {
    const DWORD chunk = count > (1 << 20) ? (1 << 20) : static_cast<DWORD>(count);
    DWORD done = 0;
    if (!WriteFile(handle, bytes, chunk, &done, nullptr) || done == 0) return false;
    bytes += done;
    count -= done;
  }
  return true;
}

// Copies everything of `from` beyond `offset` to the end of `to`.
bool CopyTail(HANDLE from, int64_t offset, HANDLE to) {
  static uint8_t chunk[65536];
  LARGE_INTEGER at;
  at.QuadPart = offset;
  if (!SetFilePointerEx(from, at, nullptr, FILE_BEGIN)) return false;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from, chunk, sizeof chunk, &got, nullptr)) return false;
    if (got == 0) return true;
    if (!WriteAll(to, chunk, got)) return false;
  }
}

// Whether `wide` opens as something other than a file on a disk (a console, a
// serial line, a pipe, the null device); opening asks for attributes only, so
// it neither reads nor waits.
bool IsDevice(const std::wstring& wide) {
  HANDLE handle = OpenShared(wide, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool device = GetFileType(handle) != FILE_TYPE_DISK;
  CloseHandle(handle);
  return device;
}

// Facts about an existing file that decide how it is saved.
struct TargetFacts {
  bool exists = false;
  bool regular = false;
  bool readOnly = false;
  bool sparse = false;
  bool readable = false;
  DWORD links = 1;
  int64_t size = 0;
};

bool GatherFacts(const std::wstring& wide, TargetFacts& facts, FileError& error) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;
    // A device name ("NUL", "COM1") has no attributes, but it opens.
    if (IsDevice(wide)) {
      facts.exists = true;
      error.Set("not a regular file");
      return true;
    }
    SetFromCode(error, code);
    return false;
  }
  facts.exists = true;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
    error.Set("is a directory");
    return true;
  }
  facts.readOnly = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  facts.sparse = (data.dwFileAttributes & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
  facts.size = (static_cast<int64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  HANDLE handle = OpenShared(wide, GENERIC_READ);
  facts.readable = handle != INVALID_HANDLE_VALUE;
  if (!facts.readable) handle = OpenShared(wide, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) {
    SetFromLastError(error);
    return false;
  }
  facts.regular = GetFileType(handle) == FILE_TYPE_DISK;
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileInformationByHandle(handle, &information)) facts.links = information.nNumberOfLinks;
  CloseHandle(handle);
  if (!facts.regular) error.Set("not a regular file");
  return true;
}

SaveMethod MethodFor(const TargetFacts& facts, FileError& error) {
  if (!facts.exists) return SaveMethod::NewFile;
  if (!facts.regular) return SaveMethod::None;
  if (facts.readOnly) {
    error.Set(kReadOnlyReason);
    return SaveMethod::None;
  }
  if (facts.links > 1 || facts.sparse || !facts.readable || facts.size > kLargestRenamedFile)
    return SaveMethod::InPlace;
  return SaveMethod::Rename;
}

// The file that a link names, so that a save through a link saves that file.
// A path that cannot be opened (a new file, a folder) stays as it is: what it
// names is looked at next.
void ResolveTarget(const std::wstring& wide, std::wstring& resolved) {
  resolved = wide;
  HANDLE handle = OpenShared(wide, FILE_READ_ATTRIBUTES);
  if (handle == INVALID_HANDLE_VALUE) return;
  static wchar_t buffer[32768];
  const DWORD got = GetFinalPathNameByHandleW(handle, buffer, 32768, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (got > 0 && got < 32768) resolved.assign(buffer, got);
}

// Whether the disk of `target` has room for `count` more bytes: a sparse file's
// holes take new clusters when they are written, and a disk that cannot give
// them must fail the save before a byte of the old content is overwritten.
// (Reserving clusters ahead, as other systems can, needs a privilege that a
// user's program does not hold.) A disk that cannot tell its free space is
// written as before.
bool HasRoomFor(const std::wstring& target, int32_t count, FileError& error) {
  const size_t slash = target.find_last_of(L"\\/");
  const std::wstring directory = slash == std::wstring::npos ? L"." : target.substr(0, slash + 1);
  ULARGE_INTEGER available;
  if (!GetDiskFreeSpaceExW(directory.c_str(), &available, nullptr, nullptr)) return true;
  if (available.QuadPart >= static_cast<ULONGLONG>(count)) return true;
  error.Set("No space left on device");
  return false;
}

bool WriteInPlace(const std::wstring& wide, const uint8_t* bytes, int32_t count, bool keepTail,
                  FileError& error) {
  // Others (and this program's own held image) may go on reading meanwhile.
  HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetFromLastError(error);
    return false;
  }
  bool ok = CheckRegular(handle, error);
  LARGE_INTEGER start;
  start.QuadPart = 0;
  ok = ok && SetFilePointerEx(handle, start, nullptr, FILE_BEGIN);
  ok = ok && WriteAll(handle, bytes, count);
  ok = ok && (keepTail || SetEndOfFile(handle));  // without the tail: cut after the head
  ok = ok && FlushFileBuffers(handle);
  if (!ok && error.text[0] == '\0') SetFromLastError(error);
  CloseHandle(handle);
  return ok;
}

enum class TemporaryOutcome {
  Written,
  NotStarted,  // the temporary file could not be made: nothing was written
  Failed,      // writing or flushing it failed: it is removed, the target untouched
};

// Writes the complete new file beside the target: the head, then the old
// file's tail; flushed before it is closed. The name is reused, so a file left
// by an interrupted save is simply written over.
TemporaryOutcome WriteTemporary(const std::wstring& temporary, const std::wstring& target,
                                bool copyTail, const uint8_t* bytes, int32_t count,
                                FileError& error) {
  HANDLE fresh = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  if (fresh == INVALID_HANDLE_VALUE) {
    SetFromLastError(error);
    return TemporaryOutcome::NotStarted;
  }
  bool ok = WriteAll(fresh, bytes, count);
  if (ok && copyTail) {
    HANDLE old = OpenShared(target, GENERIC_READ);
    ok = old != INVALID_HANDLE_VALUE && CopyTail(old, count, fresh);
    if (old != INVALID_HANDLE_VALUE) CloseHandle(old);
  }
  ok = ok && FlushFileBuffers(fresh);
  if (!ok) SetFromLastError(error);
  CloseHandle(fresh);
  if (ok) return TemporaryOutcome::Written;
  DeleteFileW(temporary.c_str());
  return TemporaryOutcome::Failed;
}

bool MoveIntoPlace(const std::wstring& temporary, const std::wstring& target, bool exists) {
  // ReplaceFileW keeps the replaced file's attributes, security and streams.
  if (exists && ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
    return true;
  return MoveFileExW(temporary.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace

bool OpenRegularFile(const char* path, FileHandle& file, FileError& error) {
  return OpenChecked(path, false, file, error);
}

bool OpenOrCreateRegularFile(const char* path, FileHandle& file, FileError& error) {
  return OpenChecked(path, true, file, error);
}

bool ReadFromStart(FileHandle file, uint8_t* buffer, int32_t capacity, int32_t& count,
                   FileError& error) {
  count = 0;
  if (file == kNoFile) {
    error.Set("no file");
    return false;
  }
  LARGE_INTEGER start;
  start.QuadPart = 0;
  if (!SetFilePointerEx(Handle(file), start, nullptr, FILE_BEGIN)) {
    SetFromLastError(error);
    return false;
  }
  while (count < capacity) {
    DWORD got = 0;
    if (!ReadFile(Handle(file), buffer + count, static_cast<DWORD>(capacity - count), &got,
                  nullptr)) {
      SetFromLastError(error);
      return false;
    }
    if (got == 0) break;
    count += static_cast<int32_t>(got);
  }
  return true;
}

void CloseFile(FileHandle file) {
  if (file != kNoFile) CloseHandle(Handle(file));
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
    DWORD got = 0;
    more = ReadFile(Handle(file), &probe, 1, &got, nullptr) && got == 1;
  }
  CloseFile(file);
  return ok;
}

FileKind KindOf(const char* path) {
  std::wstring wide;
  FileError ignored;
  if (!WidePath(path, wide, ignored)) return FileKind::Missing;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return IsDevice(wide) ? FileKind::Other : FileKind::Missing;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  if (attributes & FILE_ATTRIBUTE_DEVICE) return FileKind::Other;
  return FileKind::Regular;
}

bool ListDirectory(const char* directory, const char* suffix, VisitEntry visit, void* context,
                   FileError& error) {
  std::string pattern = std::string(directory) + "\\*" + suffix;
  std::wstring wide;
  if (!WidePath(pattern.c_str(), wide, error)) return false;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return true;  // a directory without such names
    SetFromCode(error, code);
    return false;
  }
  char name[MAX_PATH * 4];
  do {
    if (!ToUtf8(found.cFileName, name, sizeof name)) continue;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    // The pattern also matches 8.3 names ("x.alsx" is "X~1.ALS"): the long name decides.
    if (!EndsWithIgnoringCase(name, suffix)) continue;
    const DWORD attributes = found.dwFileAttributes;
    const FileKind kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Directory
                          : (attributes & FILE_ATTRIBUTE_DEVICE)  ? FileKind::Other
                                                                  : FileKind::Regular;
    visit(DirectoryEntry{name, kind}, context);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return true;
}

bool CurrentDirectory(char* buffer, int capacity) {
  static wchar_t wide[32768];
  const DWORD got = GetCurrentDirectoryW(32768, wide);
  if (got == 0 || got >= 32768) return false;
  return ToUtf8(wide, buffer, capacity);
}

bool MakeDirectory(const char* path, FileError& error) {
  std::wstring wide;
  if (!WidePath(path, wide, error)) return false;
  if (CreateDirectoryW(wide.c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  if (code == ERROR_ALREADY_EXISTS && KindOf(path) == FileKind::Directory) return true;
  SetFromCode(error, code);
  return false;
}

bool ChangeDirectory(const char* path, FileError& error) {
  std::wstring wide;
  if (!WidePath(path, wide, error)) return false;
  if (SetCurrentDirectoryW(wide.c_str())) return true;
  SetFromLastError(error);
  return false;
}

SaveMethod ChooseSaveMethod(const char* path, FileError& error) {
  std::wstring wide;
  if (!WidePath(path, wide, error)) return SaveMethod::None;
  TargetFacts facts;
  if (!GatherFacts(wide, facts, error)) return SaveMethod::None;
  return MethodFor(facts, error);
}

namespace {

bool Save(const char* path, const uint8_t* bytes, int32_t count, bool keepTail, SaveMethod& used,
          FileError& error) {
  used = SaveMethod::None;
  std::wstring given, target;
  if (count < 0 || !WidePath(path, given, error)) return false;
  ResolveTarget(given, target);
  TargetFacts facts;
  if (!GatherFacts(target, facts, error)) return false;
  SaveMethod method = MethodFor(facts, error);
  if (method == SaveMethod::None) return false;

  // The temporary name is made from the UTF-8 form, the same rule as elsewhere.
  static char targetText[32768 * 3];
  static char temporaryText[sizeof targetText];
  std::wstring temporary;
  const bool named = ToUtf8(target.c_str(), targetText, sizeof targetText) &&
                     TemporaryNameFor(targetText, temporaryText, sizeof temporaryText) &&
                     ToWide(temporaryText, temporary);
  if (!named && method != SaveMethod::InPlace) {
    error.Set("File name too long");
    return false;
  }

  if (method != SaveMethod::InPlace) {
    const TemporaryOutcome written =
        WriteTemporary(temporary, target, keepTail && facts.exists && facts.size > count, bytes,
                       count, error);
    // A failure half-way (a full disk, an I/O error) is reported with the old file whole.
    if (written == TemporaryOutcome::Failed) return false;
    if (written == TemporaryOutcome::Written) {
      if (MoveIntoPlace(temporary, target, facts.exists)) {
        used = method;
        return true;
      }
      // Another program holding the file without delete sharing stops a rename,
      // not a write: the file is then written in place.
      SetFromLastError(error);
      DeleteFileW(temporary.c_str());
    }
    // A new file has nothing to write into; an existing one can still be written in place.
    if (!facts.exists) return false;
    error.Clear();
  }
  if (facts.sparse && !HasRoomFor(target, count, error)) return false;
  if (!WriteInPlace(target, bytes, count, keepTail, error)) return false;
  if (named) DeleteFileW(temporary.c_str());  // one left by an interrupted save, by its exact name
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
