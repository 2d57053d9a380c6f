// Reading the start of an image file and replacing it through a temporary file.
#include "rom/image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace korvanel {

namespace {

// The temporary file is the target's name with this suffix and six random
// characters; it is in the same directory so that the rename cannot cross devices.
constexpr char kTemporarySuffix[] = ".save-XXXXXX";
constexpr int kNameCapacity = PATH_MAX + sizeof kTemporarySuffix;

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

}  // namespace

int OpenForReading(const char* path) {
  if (path == nullptr || path[0] == '\0') return -1;
  int file;
  do file = ::open(path, O_RDONLY | O_CLOEXEC);
  while (file < 0 && errno == EINTR);
  return file;
}

void CloseFile(int file) {
  if (file >= 0) ::close(file);
}

bool ReadHead(int file, uint8_t* buffer, int32_t capacity, int32_t& count) {
  count = 0;
  if (file < 0) return false;
  while (count < capacity) {
    ssize_t got = ::read(file, buffer + count, static_cast<size_t>(capacity - count));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) break;
    count += static_cast<int32_t>(got);
  }
  return true;
}

bool ReadFileHead(const char* path, uint8_t* buffer, int32_t capacity, int32_t& count) {
  int file = OpenForReading(path);
  bool ok = ReadHead(file, buffer, capacity, count);
  CloseFile(file);
  return ok;
}

bool ReplaceFileHead(const char* target, const uint8_t* bytes, int32_t count) {
  if (target == nullptr || target[0] == '\0' || count < 0) return false;
  static char finalPath[PATH_MAX];
  bool exists = false;
  if (!ResolveTarget(target, finalPath, exists)) return false;

  // The old file, when there is one, gives its tail and its permissions; one
  // that exists but cannot be read would lose its tail, so it is not replaced.
  int old = -1;
  struct stat info;
  mode_t mode;
  if (exists) {
    old = OpenForReading(finalPath);
    if (old < 0 || ::fstat(old, &info) != 0 || !S_ISREG(info.st_mode)) {
      CloseFile(old);
      return false;
    }
    mode = info.st_mode & 07777;
    // A file its owner made read-only stays as it is, as it would if it were
    // written in place; the rename alone would not notice.
    if (::access(finalPath, W_OK) != 0) {
      CloseFile(old);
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
    CloseFile(old);
    return false;
  }
  bool ok = ::fchmod(fresh, mode) == 0 && WriteAll(fresh, bytes, static_cast<size_t>(count));
  if (ok && old >= 0 && info.st_size > count) ok = CopyTail(old, count, fresh);
  CloseFile(old);
  ok = ok && ::fsync(fresh) == 0;
  ok = (::close(fresh) == 0) && ok;
  ok = ok && ::rename(temporary, finalPath) == 0;
  if (!ok) {
    ::unlink(temporary);
    return false;
  }
  SyncDirectoryOf(finalPath);
  return true;
}

}  // namespace korvanel
