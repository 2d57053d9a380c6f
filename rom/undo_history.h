// The undo history: every recorded step keeps the bytes it changed in the four
// tables (cells, selection flags, map address and size) and in the image's byte
// area, as they were before and after, so that undo and redo restore them exactly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace korvanel {

// Steps kept at most; the oldest goes first when a new one needs the place.
constexpr int kUndoStepCapacity = 256;
// Room for the changed bytes of every kept step, allocated once on first use.
// A step that changes a whole 32 x 32 map and its bytes in the image takes
// about 10 KB here, so all 256 such steps fit; a step that rewrites the whole
// 1 MB byte area takes about 2 MB, and fewer of those are kept.
constexpr size_t kUndoArenaBytes = size_t{8} << 20;
// A step's name ("Multiply", "Paste"), terminator included; longer names are cut.
constexpr int kUndoNameCapacity = 48;
// The name the history keeps and shows: the step's name and the maps whose
// cells it changed ("Add 5 in Ign Lo").
constexpr int kUndoShownNameCapacity = kUndoNameCapacity + 40;

// What a step may change. Most edits change only the tables' cells and
// selection (keys, the Math box, paste, typed values): their steps copy only
// the tables at their start. Anything that runs scripts (control handlers,
// Import commands) may write the image too and takes the whole state.
enum class UndoScope { Tables, Everything };

// How a step is kept. An Edit is a step of its own; its end quantises the
// columns it changed (see stored_steps.h) and tells what that moved. A Save
// rides on the newest step that can be undone: the bytes a save writes come
// from that step's cells, so undoing the step puts them back too, and the
// steps that could be redone stay.
enum class UndoKind { Edit, Save };

class UndoHistory {
 public:
  UndoHistory();
  ~UndoHistory();
  UndoHistory(const UndoHistory&) = delete;
  UndoHistory& operator=(const UndoHistory&) = delete;

  // Starts a step: takes a copy of every byte the step can change. A Begin
  // inside a step in progress only joins it (the outer step keeps its name),
  // widening what is copied when it may change more.
  void Begin(const char* name, UndoScope scope = UndoScope::Everything,
             UndoKind kind = UndoKind::Edit);
  // Ends the step begun last. The outermost End records the bytes that differ
  // from the copy, dropping every step that could be redone; a step that
  // changed nothing is not recorded. True when a step was recorded.
  bool End();
  bool InStep() const { return depth > 0; }

  // Puts back the bytes of the newest step (Undo) or of the next undone step
  // (Redo), with the saves that rode on it, then repaints every table. The
  // cells the step changed become the selection of their tables. False, and
  // nothing changes, when there is no such step or a step is in progress.
  bool Undo();
  bool Redo();
  bool CanUndo() const { return undoCount > 0; }
  bool CanRedo() const { return undoCount < count; }
  // The name of the step Undo or Redo would act on; "" when there is none.
  const char* UndoName() const;
  const char* RedoName() const;
  // Steps that can be undone and redone; saves riding on them do not count.
  int UndoCount() const;
  int RedoCount() const;
  // The table numbers whose cells the last Undo or Redo changed, one bit each
  // (bit n for table n); 0 when it changed none.
  unsigned LastTablesChanged() const { return lastTables; }

  // Forgets every step (opening or closing an image). A step in progress
  // records nothing when it ends.
  void Clear();

  // Bytes of the arena that the kept steps use.
  size_t BytesHeld() const;
  // Every byte the history can ever hold: the copy taken by Begin, the arena
  // and the step records.
  static size_t MemoryLimit();
  // Counts every change recorded, undone or redone; a status display compares it.
  uint64_t Revision() const { return revision; }

 private:
  // A recorded run: its place in the copy's order and its length; in the
  // arena the bytes before and the bytes after follow it.
  struct RunHeader {
    uint32_t offset;
    uint32_t length;
  };
  // Runs found by one comparison pass; a step with more compares twice.
  static constexpr size_t kRunListCapacity = 4096;

  struct StepRecord {
    size_t offset = 0;  // in the arena
    size_t size = 0;
    bool rider = false;   // a save riding on the step before it
    unsigned tables = 0;  // the tables whose cells it changed, one bit each
    char name[kUndoShownNameCapacity] = {};
  };
  StepRecord& StepAt(int index);  // index 0 is the oldest kept step
  const StepRecord& StepAt(int index) const;
  int DropOldest();  // how many went: the oldest step and the saves riding on it
  bool Overlaps(size_t offset, size_t size) const;
  void Apply(const StepRecord& step, bool after);
  void SelectChangedCells(const StepRecord& step);
  // A place in the arena for `size` bytes, dropping the oldest steps that lie
  // there; false when none can be found without dropping the step at `keep`.
  bool Place(size_t size, int keep, size_t& place);
  void QuantiseChanges();
  unsigned TablesChanged() const;

  std::unique_ptr<uint8_t[]> before;  // the state as Begin found it
  std::unique_ptr<uint8_t[]> arena;
  StepRecord steps[kUndoStepCapacity];
  int first = 0;      // ring index of the oldest step
  int count = 0;      // steps kept
  int undoCount = 0;  // of which the first undoCount can be undone, the rest redone
  int depth = 0;
  int regionsCopied = 0;  // the regions Begin copied: the tables', and maybe the image's
  bool voided = false;  // Clear ran while a step was in progress
  UndoKind pendingKind = UndoKind::Edit;
  size_t arenaEnd = 0;    // where the block written last ends
  unsigned lastTables = 0;
  char pendingName[kUndoShownNameCapacity] = {};
  RunHeader runList[kRunListCapacity] = {};
  uint64_t revision = 0;
};

// The program's one history.
UndoHistory& History();

// Records everything changed during its lifetime as one step named `name`:
//   { UndoStep step("Multiply", UndoScope::Tables); table.MultiplySelected(f); }
// Without a scope the step covers the image too, which is always right and
// costs a copy and a comparison of the 1 MB byte area (about 0.1 ms).
class UndoStep {
 public:
  explicit UndoStep(const char* name, UndoScope scope = UndoScope::Everything,
                    UndoKind kind = UndoKind::Edit) {
    History().Begin(name, scope, kind);
  }
  ~UndoStep() { History().End(); }
  UndoStep(const UndoStep&) = delete;
  UndoStep& operator=(const UndoStep&) = delete;
};

}  // namespace korvanel
