// The one in-memory ROM image: a 1 MB zero-filled byte area whose first 32 KB
// are the image file, the File commands Open, Save, Save As and Close, and
// checked access to its bytes, words and floats.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/byte_area.h"
#include "platform/file_system.h"

static_assert(sizeof(float) == 4, "floats in the image are IEEE single precision");

namespace korvanel {

constexpr int32_t kAreaSize = 1048576;   // the whole byte area, addresses 0 to 1,048,575
constexpr int32_t kImageSize = 32768;    // the part read from and written to the file
constexpr int kPathCapacity = 1024;      // `path`, terminator included
constexpr int kDialogCapacity = 512;     // the file dialogs edit a name of this size
static_assert(kImageSize <= kAreaSize, "the image is the start of the area");

// What a trial run over an image overwrote, so that it can be put back
// exactly, without copying the area before and after (see RomImage::BeginTrial).
// Bytes are noted one by one up to kNotedBytes; a trial that writes more keeps
// one copy of the whole area as it was instead, taken at that moment.
class TrialLog {
 public:
  // Room for many times the 1,056 bytes that encoding a 32 x 32 fuel map writes.
  static constexpr int32_t kNotedBytes = 8192;

  void Start() {
    count = 0;
    whole = false;
  }
  // Notes the `length` bytes of `data` at `address` before a write changes them.
  void Note(const uint8_t* data, int64_t address, int64_t length);
  // Puts back everything noted since Start, latest first.
  void Restore(uint8_t* data);

 private:
  int32_t addresses[kNotedBytes];
  uint8_t before[kNotedBytes];
  int32_t count = 0;
  bool whole = false;  // the area as it was is in wholeArea
};

class RomImage {
 public:
  RomImage() = default;
  RomImage(const RomImage&) = delete;
  RomImage& operator=(const RomImage&) = delete;
  // Only lets go of the file: the scripts' "close" runs from the program's end,
  // while the engine and the desktop still exist.
  ~RomImage() { CloseFile(file); }

  // File > Open: closes a previous image, asks for a file, reads its first
  // 32,768 bytes, runs "open", points the four tables at their maps and
  // decodes them. True when an image was loaded.
  bool Open();
  // Open with `chosen` as the file chosen in the dialog, which is not shown
  // (reopening after a reload of the scripts, a file named at start-up).
  bool OpenPath(const char* chosen);
  // File > Save: runs "save", encodes the tables and writes the image to `path`.
  // True when the image was written.
  bool Save();
  // File > Save As: as Save, asking for the new path after the encoding. The
  // new path is kept only when the write succeeded, so that a failed Save As
  // leaves the next Save writing where the last one did. True when written.
  bool SaveAs();
  // File > Close: runs "close", lets go of the file, clears the image.
  void Close();

  bool IsOpen() const { return held; }
  // The script function that did not finish while the last Open placed the
  // maps ("open", "getlofuel" and the rest, or the decoders' calls of them):
  // it ran past the work limit or was refused at the call-depth limit, so the
  // tables may point anywhere. "" when every call finished, or no Open ran.
  // The image is then open for reading, but saving it is refused.
  const char* LayoutStop() const { return layoutStop; }
  bool LayoutStopped() const { return layoutStopped; }
  // How the last save that wrote a file did it (None before any, and after a failure).
  SaveMethod LastSaveMethod() const { return lastSave; }
  const char* Path() const { return path; }

  // The location of a byte of the area; nullptr outside 0 to 1,048,575.
  uint8_t* ByteAt(int32_t address) { return Inside(address, 1) ? &data[address] : nullptr; }

  // Checked little-endian access. Addresses are 64-bit so that a map address
  // plus an offset cannot overflow on the way. A value that does not lie wholly
  // inside the area reads as 0, and a write of it changes nothing.
  uint8_t ReadByte(int64_t address) const { return Inside(address, 1) ? data[address] : 0; }
  uint16_t ReadWord(int64_t address) const {
    if (!Inside(address, 2)) return 0;
    return static_cast<uint16_t>(data[address] | data[address + 1] << 8);
  }
  float ReadFloat(int64_t address) const {
    if (!Inside(address, 4)) return 0.0f;
    uint32_t bits = 0;
    for (int i = 3; i >= 0; --i) bits = bits << 8 | data[address + i];
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  void WriteByte(int64_t address, uint8_t value) {
    if (!Inside(address, 1)) return;
    Note(address, 1);
    data[address] = value;
  }
  void WriteWord(int64_t address, uint16_t value) {
    if (!Inside(address, 2)) return;
    Note(address, 2);
    data[address] = static_cast<uint8_t>(value);
    data[address + 1] = static_cast<uint8_t>(value >> 8);
  }
  void WriteFloat(int64_t address, float value) {
    if (!Inside(address, 4)) return;
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Note(address, 4);
    for (int i = 0; i < 4; ++i) data[address + i] = static_cast<uint8_t>(bits >> (8 * i));
  }

  // `length` bytes from `bytes` at `address`, when they lie wholly inside the area.
  void WriteBytes(int64_t address, const uint8_t* bytes, int32_t length) {
    if (length <= 0 || !Inside(address, length)) return;
    Note(address, length);
    std::memcpy(&data[address], bytes, static_cast<size_t>(length));
  }

  // A trial: until EndTrial every write through the writers above is noted in
  // `log`, and EndTrial puts the area back exactly as it was at BeginTrial
  // (the status line encodes a table to tell what a save would leave). Trials
  // do not nest: BeginTrial while one runs changes nothing and gives false, and
  // only a caller that was given true may end the trial.
  bool BeginTrial(TrialLog& log) {
    if (trial != nullptr) return false;
    log.Start();
    trial = &log;
    return true;
  }
  void EndTrial() {
    if (trial == nullptr) return;
    trial->Restore(data);
    trial = nullptr;
  }

  // While set, each write above marks its bytes of the image (from 0 to
  // kImageSize - 1) in `writeMarks`, except while `*marksPaused` holds: the
  // layout report finds so what a trial "save" writes besides the tables' own
  // encode (which pauses the marks).
  uint8_t* writeMarks = nullptr;
  const bool* marksPaused = nullptr;

  // The area as the tables read it.
  ByteArea Area() const { return ByteArea{data, kAreaSize}; }

  static bool Inside(int64_t address, int64_t length) {
    return address >= 0 && address <= kAreaSize - length;
  }

  FileHandle file = kNoFile;         // the image file, held open for reading
  bool held = false;                 // an Open has taken a file (even one that failed to open)
  char path[kPathCapacity] = {};
  uint8_t data[kAreaSize] = {};

 private:
  // Every writer passes here before it changes a byte.
  void Note(int64_t address, int64_t length) {
    if (trial != nullptr) trial->Note(data, address, length);
    if (writeMarks != nullptr && !(marksPaused != nullptr && *marksPaused))
      for (int64_t at = address; at < address + length && at < kImageSize; ++at) writeMarks[at] = 1;
  }
  bool WriteImageTo(const char* target);
  // Runs "save" and encodes the tables; false, with "Failed to save" shown,
  // when a script call of it did not finish (nothing is to be written then).
  bool PrepareSave();
  TrialLog* trial = nullptr;
  SaveMethod lastSave = SaveMethod::None;
  bool layoutStopped = false;
  char layoutStop[64] = {};
};

// The one reader of image files: opens `path` as a regular file and reads its
// first 32,768 bytes into `bytes` (room for kImageSize bytes); `count` is how
// many the file gave, fewer for a shorter file, and nothing beyond them is
// touched. `file` is left open for the caller to hold or close (kNoFile when
// the file could not be opened). False, with `error` saying why, when the
// file cannot be opened or read.
bool ReadImageFile(const char* path, uint8_t* bytes, int32_t& count, FileHandle& file,
                   FileError& error);

class Session;

// Asks the session's scripts for the sizes and addresses of the four maps,
// points the session's tables at them and decodes them (the part of Open
// after its "open" step).
void PointTablesAtMaps(Session& session);

// The image of the program's own session (see rom/session.h), which the File
// commands Open, Save, Save As and Close act on.
RomImage& Image();

// Runs at the end of every Close, once the image is cleared and its tables
// repainted: the program destroys the controls its scripts made there, since
// scripts make them again, for example from their "open". nullptr removes it.
using CloseHook = void (*)();
void SetCloseHook(CloseHook hook);

}  // namespace korvanel
