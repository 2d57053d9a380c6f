// The file layer on POSIX systems (Linux, the BSDs, macOS).
#include <dirent.h>
#include <fcntl.h>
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

// The temporary file is the target's name with this suffix and six random
// characters; it is in the same directory so that the rename cannot cross devices.
constexpr char kTemporarySuffix[] = ".save-XXXXXX";
constexpr int kNameCapacity = PATH_MAX + sizeof kTemporarySuffix;

int Descriptor(FileHandle file) { return static_cast<int>(file); }

void SetFromErrno(FileError& error, int code) { error.Set(std::strerror(code)); }

bool WriteAll(int file, const uint8_t* bytes, size_t count) {
  while (count > 0) {
    ssize_t done = ::write(file, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<size_t>(done);
  }
  return true;
}

// Copies everything of `from` beyond `offset` to the end of `to`.
bool CopyTail(int from, off_t offset, int to) {
  static uint8_t chunk[65536];
  if (::lseek(from, offset, SEEK_SET) < 0) return false;
  for (;;) {
    ssize_t got = ::read(from, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    if (!WriteAll(to, chunk, static_cast<size_t>(got))) return false;
  }
}

// The file the bytes should finally land in: a symbolic link is followed, so
// that saving through a link replaces the file it names, not the link.
bool ResolveTarget(const char* target, char* resolved, bool& exists) {
  struct stat info;
  exists = ::lstat(target, &info) == 0;
  if (exists && S_ISLNK(info.st_mode)) {
    static char real[PATH_MAX];
    if (::realpath(target, real) == nullptr) return false;
    std::snprintf(resolved, PATH_MAX, "%s", real);
    return true;
  }
  if (std::strlen(target) >= PATH_MAX) return false;
  std::snprintf(resolved, PATH_MAX, "%s", target);
  return true;
}

void SyncDirectoryOf(const char* file) {
  char directory[PATH_MAX];
  std::snprintf(directory, sizeof directory, "%s", file);
  char* slash = std::strrchr(directory, '/');
  if (slash == directory) slash[1] = '\0';
  else if (slash) *slash = '\0';
  else std::snprintf(directory, sizeof directory, ".");
  int handle = ::open(directory, O_RDONLY | O_DIRECTORY);
  if (handle < 0) return;  // the rename has happened; this only hurries it to disk
  ::fsync(handle);
  ::close(handle);
}

int OpenPlain(const char* path) {
  int file;
  do file = ::open(path, O_RDONLY | O_CLOEXEC);
  while (file < 0 && errno == EINTR);
  return file;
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

}  // namespace

bool OpenRegularFile(const char* path, FileHandle& file, FileError& error) {
  file = kNoFile;
  if (path == nullptr || path[0] == '\0') {
    error.Set("no file name");
    return false;
  }
  int opened = OpenPlain(path);
  if (opened < 0) {
    SetFromErrno(error, errno);
    return false;
  }
  file = opened;
  return true;
}

bool OpenOrCreateRegularFile(const char* path, FileHandle& file, FileError& error) {
  file = kNoFile;
  if (path == nullptr || path[0] == '\0') {
    error.Set("no file name");
    return false;
  }
  int opened = OpenPlain(path);
  if (opened < 0 && errno == ENOENT) {
    int created = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (created < 0) {
      SetFromErrno(error, errno);
      return false;
    }
    ::close(created);
    opened = OpenPlain(path);
  }
  if (opened < 0) {
    SetFromErrno(error, errno);
    return false;
  }
  struct stat info {};
  if (::fstat(opened, &info) != 0 || S_ISDIR(info.st_mode)) {
    ::close(opened);
    error.Set("is a directory");
    return false;
  }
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
  if (::lseek(Descriptor(file), 0, SEEK_SET) < 0 && errno != ESPIPE) {
    SetFromErrno(error, errno);
    return false;
  }
  while (count < capacity) {
    ssize_t got = ::read(Descriptor(file), buffer + count, static_cast<size_t>(capacity - count));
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
    do got = ::read(Descriptor(file), &probe, 1);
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

bool ChangeDirectory(const char* path, FileError& error) {
  if (path != nullptr && ::chdir(path) == 0) return true;
  SetFromErrno(error, path == nullptr ? ENOENT : errno);
  return false;
}

SaveMethod ChooseSaveMethod(const char* path, FileError& error) {
  if (path == nullptr || path[0] == '\0') {
    error.Set("no file name");
    return SaveMethod::None;
  }
  struct stat info {};
  if (::stat(path, &info) != 0) return SaveMethod::NewFile;
  if (!S_ISREG(info.st_mode)) {
    error.Set("not a regular file");
    return SaveMethod::None;
  }
  return SaveMethod::Rename;
}

bool SaveFileHead(const char* target, const uint8_t* bytes, int32_t count, SaveMethod& used,
                  FileError& error) {
  used = SaveMethod::None;
  if (target == nullptr || target[0] == '\0' || count < 0) {
    error.Set("no file name");
    return false;
  }
  static char finalPath[PATH_MAX];
  bool exists = false;
  if (!ResolveTarget(target, finalPath, exists)) {
    SetFromErrno(error, errno);
    return false;
  }

  // The old file, when there is one, gives its tail and its permissions; one
  // that exists but cannot be read would lose its tail, so it is not replaced.
  int old = -1;
  struct stat info;
  mode_t mode;
  if (exists) {
    old = OpenPlain(finalPath);
    if (old < 0 || ::fstat(old, &info) != 0 || !S_ISREG(info.st_mode)) {
      error.Set(old < 0 ? std::strerror(errno) : "not a regular file");
      if (old >= 0) ::close(old);
      return false;
    }
    mode = info.st_mode & 07777;
    // A file its owner made read-only stays as it is, as it would if it were
    // written in place; the rename alone would not notice.
    if (::access(finalPath, W_OK) != 0) {
      SetFromErrno(error, errno);
      ::close(old);
      return false;
    }
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  static char temporary[kNameCapacity];
  std::snprintf(temporary, sizeof temporary, "%s%s", finalPath, kTemporarySuffix);
  int fresh = ::mkstemp(temporary);
  if (fresh < 0) {
    SetFromErrno(error, errno);
    if (old >= 0) ::close(old);
    return false;
  }
  bool ok = ::fchmod(fresh, mode) == 0 && WriteAll(fresh, bytes, static_cast<size_t>(count));
  if (ok && old >= 0 && info.st_size > count) ok = CopyTail(old, count, fresh);
  if (old >= 0) ::close(old);
  ok = ok && ::fsync(fresh) == 0;
  ok = (::close(fresh) == 0) && ok;
  ok = ok && ::rename(temporary, finalPath) == 0;
  if (!ok) {
    SetFromErrno(error, errno);
    ::unlink(temporary);
    return false;
  }
  SyncDirectoryOf(finalPath);
  used = exists ? SaveMethod::Rename : SaveMethod::NewFile;
  return true;
}

}  // namespace korvanel
