// The undo history: a copy of the state at a step's start, the differences at
// its end packed into one arena, and their replay in either direction.
#include "rom/undo_history.h"

#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "rom/rom_image.h"
#include "rom/stored_steps.h"
#include "table/hex_table.h"

namespace korvanel {

namespace {

// A part of the state a step can change: `chunkCount` pieces of `chunkSize`
// bytes, `stride` bytes apart in memory and packed one after another in the copy.
struct Region {
  uint8_t* base;
  size_t chunkSize, chunkCount, stride;
};

// Per table: its cells, the used corner of its selection flags, and where its
// map lies and how large it is (a script may move or resize it); then the
// image's whole byte area.
constexpr int kRegionsPerTable = 5;
constexpr int kRegionCount = kTableCount * kRegionsPerTable + 1;

template <typename T>
Region Whole(T& field) {
  return Region{reinterpret_cast<uint8_t*>(&field), sizeof field, 1, sizeof field};
}

// The regions in a fixed order; the copy and the recorded offsets follow it.
void StateRegions(Region (&regions)[kRegionCount]) {
  int n = 0;
  for (int number = 0; number < kTableCount; ++number) {
    HexTable& table = *TableByNumber(number);
    regions[n++] = Whole(table.cellValues);
    regions[n++] = Region{&table.selected[0][0], kMaxTableSize, kMaxTableSize, kSelectionStride};
    regions[n++] = Whole(table.source);
    regions[n++] = Whole(table.columns);
    regions[n++] = Whole(table.rows);
  }
  regions[n++] = Region{Image().data, kAreaSize, 1, kAreaSize};
}

// In the copy's order each table takes its cells, its flags and three numbers;
// table n starts at n x kTableStateBytes, with its cells first.
constexpr size_t kCellBytes = sizeof(float) * kMaxTableSize * kMaxTableSize;
constexpr size_t kTableStateBytes = kCellBytes + size_t{kMaxTableSize} * kMaxTableSize +
                                    3 * sizeof(int32_t);

constexpr size_t StateSize() { return kTableCount * kTableStateBytes + kAreaSize; }

// Differing bytes closer together than this are kept as one run: a run's
// header costs as much as this many unchanged bytes kept twice.
constexpr size_t kMergeGap = 8;
// Equal stretches are skipped a page at a time, then a cache line at a time.
constexpr size_t kPage = 4096;
constexpr size_t kLine = 64;

static_assert(StateSize() < UINT32_MAX, "run offsets fit 32 bits");

// Calls visit(offset, length) for every run of differing bytes between the
// live regions and the copy, in the copy's order; a run never crosses a chunk.
template <typename Visit>
void ForEachRun(const Region (&regions)[kRegionCount], int used, const uint8_t* copy, Visit visit) {
  size_t offset = 0;
  for (int r = 0; r < used; ++r) {
    const Region& region = regions[r];
    for (size_t chunk = 0; chunk < region.chunkCount; ++chunk) {
      const uint8_t* live = region.base + chunk * region.stride;
      const uint8_t* old = copy + offset;
      const size_t n = region.chunkSize;
      size_t i = 0;
      while (i < n) {
        if (n - i >= kPage && std::memcmp(live + i, old + i, kPage) == 0) {
          i += kPage;
          continue;
        }
        if (n - i >= kLine && std::memcmp(live + i, old + i, kLine) == 0) {
          i += kLine;
          continue;
        }
        if (live[i] == old[i]) {
          ++i;
          continue;
        }
        size_t end = i + 1;
        for (size_t j = end; j < n && j - end < kMergeGap; ++j)
          if (live[j] != old[j]) end = j + 1;
        visit(offset + i, end - i);
        i = end;
      }
      offset += n;
    }
  }
}

// The live address of the byte at `offset` in the copy's order.
uint8_t* LiveAt(const Region (&regions)[kRegionCount], size_t offset) {
  for (const Region& region : regions) {
    size_t regionSize = region.chunkSize * region.chunkCount;
    if (offset < regionSize)
      return region.base + offset / region.chunkSize * region.stride + offset % region.chunkSize;
    offset -= regionSize;
  }
  return nullptr;
}

}  // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

UndoHistory::StepRecord& UndoHistory::StepAt(int index) {
  return steps[(first + index) % kUndoStepCapacity];
}
const UndoHistory::StepRecord& UndoHistory::StepAt(int index) const {
  return steps[(first + index) % kUndoStepCapacity];
}

// Copies regions [from, to) into the copy, at their places in its order.
void CopyRegions(const Region (&regions)[kRegionCount], int from, int to, uint8_t* copy) {
  uint8_t* out = copy;
  for (int n = 0; n < to; ++n) {
    const Region& region = regions[n];
    for (size_t chunk = 0; chunk < region.chunkCount; ++chunk, out += region.chunkSize)
      if (n >= from) std::memcpy(out, region.base + chunk * region.stride, region.chunkSize);
  }
}

void UndoHistory::Begin(const char* name, UndoScope scope, UndoKind kind) {
  const int wanted = scope == UndoScope::Tables ? kRegionCount - 1 : kRegionCount;
  Region regions[kRegionCount];
  if (depth++ > 0) {
    // A step that may change the image inside one that changes only tables:
    // the image has not changed yet, so its copy is taken now.
    if (wanted > regionsCopied) {
      StateRegions(regions);
      CopyRegions(regions, regionsCopied, wanted, before.get());
      regionsCopied = wanted;
    }
    return;
  }
  voided = false;
  pendingKind = kind;
  std::snprintf(pendingName, sizeof pendingName, "%.*s", kUndoNameCapacity - 1, name ? name : "");
  // Not zero-filled: pages of the arena count only once a step has used them.
  if (!before) before.reset(new uint8_t[StateSize()]);
  StateRegions(regions);
  CopyRegions(regions, 0, wanted, before.get());
  regionsCopied = wanted;
}

void UndoHistory::QuantiseChanges() {
  QuantiseReport report;
  float beforeCells[kMaxTableSize][kMaxTableSize];
  for (int number = 0; number < kTableCount; ++number) {
    std::memcpy(beforeCells, before.get() + static_cast<size_t>(number) * kTableStateBytes, sizeof beforeCells);
    QuantiseChangedColumns(*TableByNumber(number), number, beforeCells, report);
  }
  if (report.Empty()) return;
  char text[512];
  FormatQuantiseReport(report, text, sizeof text);
  TheDesktop().ShowStatusDetail(text);
}

unsigned UndoHistory::TablesChanged() const {
  unsigned tables = 0;
  for (int number = 0; number < kTableCount; ++number)
    if (std::memcmp(TableByNumber(number)->cellValues, before.get() + static_cast<size_t>(number) * kTableStateBytes,
                    kCellBytes) != 0)
      tables |= 1u << number;
  return tables;
}

bool UndoHistory::Place(size_t size, int keep, size_t& place) {
  place = arenaEnd;
  if (place + size > kUndoArenaBytes) place = 0;
  while (count > 0 && Overlaps(place, size)) {
    int dropped = DropOldest();
    if (keep >= 0 && (keep -= dropped) < 0) return false;
  }
  return true;
}

bool UndoHistory::End() {
  if (depth == 0) return false;  // an End without its Begin changes nothing
  if (--depth > 0 || voided) return false;
  const bool save = pendingKind == UndoKind::Save;
  // What a save stores is what the cells show: an edit's columns are put on
  // their stored steps before the step is compared and kept.
  if (!save) QuantiseChanges();
  Region regions[kRegionCount];
  StateRegions(regions);
  // One comparison pass finds the runs; only when there are more of them than
  // the list holds does the writing below compare a second time.
  size_t size = 0, runs = 0;
  ForEachRun(regions, regionsCopied, before.get(), [&](size_t offset, size_t length) {
    if (runs < kRunListCapacity)
      runList[runs] = RunHeader{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    ++runs;
    size += sizeof(RunHeader) + 2 * length;
  });
  if (size == 0) return false;
  if (size > kUndoArenaBytes) {
    // Larger than the whole arena (it cannot be with this state's size): the
    // older steps would no longer follow on from the state, so none is kept.
    Clear();
    return false;
  }
  if (!arena) arena.reset(new uint8_t[kUndoArenaBytes]);

  size_t place = 0;
  int at = 0;  // the ring index the new record takes
  if (save) {
    // Nothing to ride on: the bytes stay as the save wrote them, as they did
    // before any step was kept.
    if (undoCount == 0) return false;
    if (count == kUndoStepCapacity) DropOldest();  // it may take the step itself
    if (undoCount == 0 || !Place(size, undoCount - 1, place)) return false;
    at = undoCount;
  } else {
    // The redo steps go; then the oldest, until the new step has its place.
    count = undoCount;
    if (count == kUndoStepCapacity) DropOldest();
    Place(size, -1, place);
    at = count;
  }

  uint8_t* out = arena.get() + place;
  auto write = [&](size_t offset, size_t length) {
    RunHeader header{static_cast<uint32_t>(offset), static_cast<uint32_t>(length)};
    std::memcpy(out, &header, sizeof header);
    std::memcpy(out + sizeof header, before.get() + offset, length);
    std::memcpy(out + sizeof header + length, LiveAt(regions, offset), length);
    out += sizeof header + 2 * length;
  };
  if (runs <= kRunListCapacity) {
    for (size_t i = 0; i < runs; ++i) write(runList[i].offset, runList[i].length);
  } else {
    ForEachRun(regions, regionsCopied, before.get(), write);
  }
  arenaEnd = place + size;
  // A save goes between the step it rides on and the steps that could be redone.
  for (int i = count; i > at; --i) StepAt(i) = StepAt(i - 1);
  StepRecord& step = StepAt(at);
  step.offset = place;
  step.size = size;
  step.rider = save;
  step.tables = save ? 0 : TablesChanged();
  int n = std::snprintf(step.name, sizeof step.name, "%s", pendingName);
  for (int number = 0, listed = 0; number < kTableCount && n > 0; ++number) {
    if (!(step.tables & (1u << number)) || n >= static_cast<int>(sizeof step.name)) continue;
    n += std::snprintf(step.name + n, sizeof step.name - static_cast<size_t>(n), "%s%s",
                       listed++ ? ", " : " in ", TableNameOf(number));
  }
  ++count;
  ++undoCount;
  ++revision;
  return true;
}

int UndoHistory::DropOldest() {
  // A save riding on the oldest step goes with it.
  int dropped = 0;
  do {
    first = (first + 1) % kUndoStepCapacity;
    --count;
    if (undoCount > 0) --undoCount;
    ++dropped;
  } while (count > 0 && StepAt(0).rider);
  return dropped;
}

bool UndoHistory::Overlaps(size_t offset, size_t size) const {
  for (int i = 0; i < count; ++i) {
    const StepRecord& step = StepAt(i);
    if (offset < step.offset + step.size && step.offset < offset + size) return true;
  }
  return false;
}

void UndoHistory::Apply(const StepRecord& step, bool after) {
  Region regions[kRegionCount];
  StateRegions(regions);
  const uint8_t* in = arena.get() + step.offset;
  const uint8_t* end = in + step.size;
  while (in < end) {
    RunHeader header;
    std::memcpy(&header, in, sizeof header);
    const uint8_t* bytes = in + sizeof header + (after ? header.length : 0);
    // Runs never cross a chunk, so the run's bytes lie together in memory.
    std::memcpy(LiveAt(regions, header.offset), bytes, header.length);
    in += sizeof header + 2 * size_t{header.length};
  }
  for (int number : kProcessingOrder) TableByNumber(number)->Invalidate(true);
  TheDesktop().Invalidate(TheDesktop().MainWindow(), true);
  ++revision;
}

void UndoHistory::SelectChangedCells(const StepRecord& step) {
  if (step.tables == 0) return;
  bool changed[kTableCount][kMaxTableSize * kMaxTableSize] = {};
  const uint8_t* in = arena.get() + step.offset;
  const uint8_t* end = in + step.size;
  while (in < end) {
    RunHeader header;
    std::memcpy(&header, in, sizeof header);
    const uint8_t* old = in + sizeof header;
    const uint8_t* now = old + header.length;
    in += sizeof header + 2 * size_t{header.length};
    // Runs never cross a chunk, and a table's cells are one chunk: a run that
    // starts among them stays there. A run may join changed cells across an
    // unchanged one, so each cell counts only when its own bytes differ.
    const size_t number = header.offset / kTableStateBytes;
    const size_t start = header.offset % kTableStateBytes;
    if (number >= kTableCount || start >= kCellBytes) continue;
    for (uint32_t i = 0; i < header.length; ++i)
      if (old[i] != now[i]) changed[number][(start + i) / sizeof(float)] = true;
  }
  for (int number = 0; number < kTableCount; ++number) {
    if (!(step.tables & (1u << number))) continue;
    HexTable& table = *TableByNumber(number);
    table.ClearSelection();
    for (int32_t c = 0; c < table.columns; ++c)
      for (int32_t r = 0; r < table.rows; ++r)
        if (changed[number][c * kMaxTableSize + r]) table.SetSelected(c, r, true);
  }
}

bool UndoHistory::Undo() {
  if (depth > 0 || undoCount == 0) return false;
  // The saves that rode on the step go first, newest first.
  while (undoCount > 1 && StepAt(undoCount - 1).rider) Apply(StepAt(--undoCount), false);
  const StepRecord& step = StepAt(--undoCount);
  Apply(step, false);
  SelectChangedCells(step);
  lastTables = step.tables;
  return true;
}

bool UndoHistory::Redo() {
  if (depth > 0 || undoCount == count) return false;
  const StepRecord& step = StepAt(undoCount++);
  Apply(step, true);
  while (undoCount < count && StepAt(undoCount).rider) Apply(StepAt(undoCount++), true);
  SelectChangedCells(step);
  lastTables = step.tables;
  return true;
}

const char* UndoHistory::UndoName() const {
  int i = undoCount - 1;
  while (i > 0 && StepAt(i).rider) --i;
  return i >= 0 ? StepAt(i).name : "";
}

const char* UndoHistory::RedoName() const {
  return undoCount < count ? StepAt(undoCount).name : "";
}

int UndoHistory::UndoCount() const {
  int kept = 0;
  for (int i = 0; i < undoCount; ++i) kept += StepAt(i).rider ? 0 : 1;
  return kept;
}

int UndoHistory::RedoCount() const {
  int kept = 0;
  for (int i = undoCount; i < count; ++i) kept += StepAt(i).rider ? 0 : 1;
  return kept;
}

void UndoHistory::Clear() {
  if (count > 0) ++revision;
  first = count = undoCount = 0;
  arenaEnd = 0;
  if (depth > 0) voided = true;
}

size_t UndoHistory::BytesHeld() const {
  size_t bytes = 0;
  for (int i = 0; i < count; ++i) bytes += StepAt(i).size;
  return bytes;
}

size_t UndoHistory::MemoryLimit() { return StateSize() + kUndoArenaBytes + sizeof(UndoHistory); }

UndoHistory& History() {
  static UndoHistory history;
  return history;
}

}  // namespace korvanel
