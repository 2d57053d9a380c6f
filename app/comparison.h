// A second image held beside the edited one, read-only: its four maps decoded by
// the same scripts and codecs, so the desktop and korvanel-cli can show where the
// two differ and take cells across.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "rom/session.h"
#include "table/hex_table.h"

namespace korvanel {

// A run of image bytes (first to last, both included) that differs between the
// two images, outside the four maps.
struct ByteRange {
  int32_t first, last;
};

class Comparison {
 public:
  // Reads the first 32,768 bytes of `path` (a shorter file reads as 0 beyond its
  // end) and decodes the four maps with the layout's scripts while the
  // comparison is the current session, so the scripts' own reads ("readbyte" in
  // "getlofuel") read the compared bytes. No "open", "save" or "close" runs, and
  // nothing of the edited image changes: its bytes, tables and history stay.
  // False, with the failure reported, when the file cannot be read; a
  // comparison loaded before stays then.
  bool Load(const char* path);
  // Drops the comparison; the edited tables show their own values again.
  void Stop();
  bool Active() const { return active; }
  const std::string& Path() const { return path; }
  // The compared file's size as read (-1 before a load), and the note for a
  // file that is not 32,768 bytes long, as Open has ("100 bytes: the rest
  // reads as 0"); empty for a whole image.
  int64_t FileSize() const { return fileSize; }
  std::string SizeNote() const;
  // The compared image's table by number, and its image.
  const HexTable& TableOf(TableNumber number) const { return session->tables.tables[number]; }
  const RomImage& ImageOf() const { return session->image; }

  // Whether the edited tables paint each cell's difference (the grid's Show
  // Differences view); kept across loads.
  void SetShowDifferences(bool on);
  bool ShowsDifferences() const { return showDifferences; }

 private:
  void Attach(bool on);  // points the program's tables at the compared ones, or not

  // Marks the compared cells whose bytes lie at or beyond `count`, the bytes
  // the file held: a fuel cell needs its multiplier byte as well.
  void MarkUncovered(int32_t count);

  std::unique_ptr<Session> session;  // made once, at the first Load
  bool active = false;
  int64_t fileSize = -1;
  bool showDifferences = false;
  std::string path;
};

// The program's one comparison.
Comparison& TheComparison();

// The cells of an edited table that differ from the compared one, over the
// cells both have; 0 when nothing is compared.
int32_t CountDifferingCells(TableNumber number);
// Whether the two tables have other sizes: then only their common cells count.
bool SizesDiffer(TableNumber number);

// The byte ranges of the image (0 to 32,767) outside the edited image's four
// maps (a fuel map with its multiplier row) where the two images differ, up to
// `capacity`; returns how many there are in all.
int32_t DifferingByteRanges(ByteRange* ranges, int32_t capacity);

// Edit > Take From Comparison: the selected cells of an edited table take the
// compared values (cells outside the compared table, or beyond the end of a
// short compared file, keep theirs), as one undo step. The number of cells
// changed. With nothing compared it changes nothing and says so, as a failure
// (korvanel-cli's take then ends with exit status 1).
int32_t TakeFromComparison(TableNumber number);

// The report of differences outside the maps, one line per range:
// "0x6900-0x6901: 1C 20 / 1C 18"; "No bytes outside the maps differ." when none.
std::string FormatByteDifferences();

// What korvanel-cli's diff prints: one line per differing cell of each table,
// "TABLE<tab>ROW (LABEL)<tab>COL (LABEL)<tab>EDITED<tab>COMPARED" with "%.2f"
// values; a note for each table whose sizes differ; one line per differing byte
// range outside the maps, "bytes 0xFIRST-0xLAST: EDITED / COMPARED"; then
// "N cells and M byte ranges differ" (singular for 1). "Nothing is compared."
// without a comparison.
std::string FormatDiff();

}  // namespace korvanel
