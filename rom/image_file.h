// Reading the start of an image file, and replacing it without risking the old
// file: the new bytes go to a temporary file beside the target, which is
// flushed to disk and renamed over the target only when it is whole.
#pragma once

#include <cstdint>

namespace korvanel {

// Opens `path` for reading; -1 when it cannot be opened.
int OpenForReading(const char* path);
void CloseFile(int file);

// Reads up to `capacity` bytes from the start of `file` into `buffer`. Short
// files are fine: `count` says how many bytes came. False when a read fails.
bool ReadHead(int file, uint8_t* buffer, int32_t capacity, int32_t& count);

// Opens, reads the head of and closes `path` in one go.
bool ReadFileHead(const char* path, uint8_t* buffer, int32_t capacity, int32_t& count);

// Makes the file at `target` begin with the `count` bytes, keeping whatever
// the old file holds beyond them and its permissions. The old file stays whole
// until the new one is complete on disk; false (and the old file untouched)
// on any failure, including an empty path or a directory that cannot be written.
bool ReplaceFileHead(const char* target, const uint8_t* bytes, int32_t count);

}  // namespace korvanel
