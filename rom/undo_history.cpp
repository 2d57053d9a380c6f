// The undo history: a copy of the state at a step's start, the differences at
// its end packed into one arena, and their replay in either direction.
#include "rom/undo_history.h"

#include <cstdio>
#include <cstring>

#include "host/desktop.h"
#include "rom/rom_image.h"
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

constexpr size_t StateSize() {
  size_t cells = sizeof(float) * kMaxTableSize * kMaxTableSize;
  size_t flags = size_t{kMaxTableSize} * kMaxTableSize;
  return kTableCount * (cells + flags + 3 * sizeof(int32_t)) + kAreaSize;
}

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

void UndoHistory::Begin(const char* name, UndoScope scope) {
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
  std::snprintf(pendingName, sizeof pendingName, "%s", name ? name : "");
  // Not zero-filled: pages of the arena count only once a step has used them.
  if (!before) before.reset(new uint8_t[StateSize()]);
  StateRegions(regions);
  CopyRegions(regions, 0, wanted, before.get());
  regionsCopied = wanted;
}

bool UndoHistory::End() {
  if (depth == 0) return false;  // an End without its Begin changes nothing
  if (--depth > 0 || voided) return false;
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

  // The redo steps go; then the oldest, until the new step has its place.
  count = undoCount;
  if (size > kUndoArenaBytes) {
    // Larger than the whole arena (it cannot be with this state's size): the
    // older steps would no longer follow on from the state, so none is kept.
    Clear();
    return false;
  }
  if (!arena) arena.reset(new uint8_t[kUndoArenaBytes]);
  if (count == kUndoStepCapacity) DropOldest();
  size_t place = 0;
  if (count > 0) {
    const StepRecord& newest = StepAt(count - 1);
    place = newest.offset + newest.size;
    if (place + size > kUndoArenaBytes) place = 0;
  }
  while (count > 0 && Overlaps(place, size)) DropOldest();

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
  StepRecord& step = StepAt(count);
  step.offset = place;
  step.size = size;
  std::memcpy(step.name, pendingName, sizeof step.name);
  undoCount = ++count;
  ++revision;
  return true;
}

void UndoHistory::DropOldest() {
  first = (first + 1) % kUndoStepCapacity;
  --count;
  if (undoCount > 0) --undoCount;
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

bool UndoHistory::Undo() {
  if (depth > 0 || undoCount == 0) return false;
  Apply(StepAt(--undoCount), false);
  return true;
}

bool UndoHistory::Redo() {
  if (depth > 0 || undoCount == count) return false;
  Apply(StepAt(undoCount++), true);
  return true;
}

const char* UndoHistory::UndoName() const { return undoCount > 0 ? StepAt(undoCount - 1).name : ""; }

const char* UndoHistory::RedoName() const {
  return undoCount < count ? StepAt(undoCount).name : "";
}

void UndoHistory::Clear() {
  if (count > 0) ++revision;
  first = count = undoCount = 0;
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
