// Editing benchmarks: undo and redo of a step that changed a whole 32 x 32 map
// and its bytes in the image, recording steps, what 200 of them hold, and the
// paste of a 32 x 32 block of spreadsheet text.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/cell_editing.h"
#include "rom/map_codecs.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "rom/stored_steps.h"
#include "rom/undo_history.h"
#include "table/grid_text.h"
#include "table/hex_table.h"

namespace korvanel {
namespace {

// Fuel Lo at 0x6000 with 32 x 32 cells; every cell and every map byte change.
void ChangeWholeMap(int round) {
  HexTable& table = Table(kFuelLo);
  table.SetSource(0x6000, 32, 32);
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r)
      table.SetValue(c, r, static_cast<float>(round * 1024 + c * 32 + r) * 0.25f);
  for (int b = 0; b < 1024; ++b) Image().WriteByte(0x6000 + b, static_cast<uint8_t>(round + b));
}

void RecordWholeMapStep(int round) {
  UndoStep step("Paste");
  ChangeWholeMap(round);
}

// One undo followed by one redo of the same whole-map step; each is half the time.
void BM_UndoRedoWholeMap(benchmark::State& state) {
  // The benchmark may be run several times: each run records a change of its own.
  static int run = 0;
  History().Clear();
  RecordWholeMapStep(1000 + ++run);
  if (!History().CanUndo()) state.SkipWithError("the step was not recorded");
  for (auto _ : state) {
    if (!History().Undo() || !History().Redo()) state.SkipWithError("undo or redo refused");
  }
  state.SetItemsProcessed(2 * state.iterations());  // items per second: undos and redos
  History().Clear();
}
BENCHMARK(BM_UndoRedoWholeMap);

// Begin (a copy of the tables and the 1 MB area), the change, and End (the
// comparison and the recording).
void BM_RecordWholeMapStep(benchmark::State& state) {
  History().Clear();
  static int round = 0;
  for (auto _ : state) RecordWholeMapStep(++round);
  History().Clear();
}
BENCHMARK(BM_RecordWholeMapStep);

// The same for a step that changes only the tables (a key, a paste): only
// the tables are copied and compared.
void BM_RecordTablesStep(benchmark::State& state) {
  History().Clear();
  HexTable& table = Table(kFuelLo);
  table.SetSource(0x6000, 32, 32);
  static int round = 0;
  for (auto _ : state) {
    UndoStep step("Add 0.25", UndoScope::Tables);
    ++round;
    for (int c = 0; c < 32; ++c)
      for (int r = 0; r < 32; ++r) table.SetValue(c, r, static_cast<float>(round + c + r));
  }
  History().Clear();
}
BENCHMARK(BM_RecordTablesStep);

// The text of a 32 x 32 block as Copy writes it: "%2.2f", tabs, one line a row.
std::string Block32x32() {
  std::string text;
  char field[32];
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 32; ++c) {
      std::snprintf(field, sizeof field, "%2.2f%c", 100.0 + r * 7.25 + c * 0.5, c == 31 ? '\n' : '\t');
      text += field;
    }
  return text;
}

// Reading the block alone: the grid reader's share of a paste.
void BM_ReadTsv32x32(benchmark::State& state) {
  const std::string text = Block32x32();
  GridBlock block;
  GridError error;
  for (auto _ : state) {
    bool read = ReadGrid(text.data(), text.size(), 32, 32, block, error);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ReadTsv32x32);

// A whole paste as Edit > Paste runs it: reading, writing every cell,
// selecting the block and recording the undo step.
void BM_PasteTsv32x32(benchmark::State& state) {
  std::string texts[2] = {Block32x32(), Block32x32()};
  texts[1][0] = '2';  // every other paste changes a cell, so that each is a step
  HexTable& table = Table(kFuelLo);
  table.SetSource(0x6000, 32, 32);
  History().Clear();
  int round = 0;
  for (auto _ : state) {
    table.ClearSelection();
    table.SetSelected(0, 0, true);
    const std::string& text = texts[++round % 2];
    PasteText(table, text.data(), text.size());
  }
  History().Clear();
}
BENCHMARK(BM_PasteTsv32x32);

// The arena bytes that 200 whole-map steps hold, and the most the history can take.
void BM_History200WholeMapSteps(benchmark::State& state) {
  for (auto _ : state) {
    History().Clear();
    for (int i = 1; i <= 200; ++i) RecordWholeMapStep(i);
  }
  state.counters["stepsKept"] = History().UndoCount();
  state.counters["arenaBytes"] = static_cast<double>(History().BytesHeld());
  state.counters["bytesPerStep"] = static_cast<double>(History().BytesHeld()) / 200.0;
  state.counters["memoryLimit"] = static_cast<double>(UndoHistory::MemoryLimit());
  History().Clear();
}
BENCHMARK(BM_History200WholeMapSteps)->Unit(benchmark::kMillisecond);

// A whole 32 x 32 map of the given table with its real codec, every cell off
// its stored steps (as a percent button leaves them) and selected.
HexTable& OffStepMap(TableNumber number, float (&values)[kMaxTableSize][kMaxTableSize]) {
  InstallTableCodecs(ProgramSession());
  HexTable& table = Table(number);
  table.SetSource(0x6000, 32, 32);
  const bool fuel = number == kFuelLo || number == kFuelHi;
  for (int c = 0; c < 32; ++c)
    for (int r = 0; r < 32; ++r) {
      values[c][r] = fuel ? 100.0f + 37.3f * static_cast<float>(c) + 11.1f * static_cast<float>(r)
                          : -5.0f + 0.113f * static_cast<float>(c * 32 + r) / 2.0f;
      table.SetSelected(c, r, true);
    }
  return table;
}

// Quantising every column of a whole map, as the end of a step does after an
// action on all of it: the values are put back off their steps each time.
void QuantiseWholeMap(benchmark::State& state, TableNumber number) {
  static float values[kMaxTableSize][kMaxTableSize];
  HexTable& table = OffStepMap(number, values);
  for (auto _ : state) {
    std::memcpy(table.cellValues, values, sizeof values);
    QuantiseReport report;
    QuantiseTable(table, number, report);
    benchmark::DoNotOptimize(table.cellValues[31][31]);
  }
  state.SetItemsProcessed(state.iterations() * 1024);  // cells per second
}
void BM_QuantiseWholeFuelMap(benchmark::State& state) { QuantiseWholeMap(state, kFuelLo); }
void BM_QuantiseWholeIgnitionMap(benchmark::State& state) { QuantiseWholeMap(state, kIgnLo); }
BENCHMARK(BM_QuantiseWholeFuelMap);
BENCHMARK(BM_QuantiseWholeIgnitionMap);

// "+5%" and "-5%" in turn on a whole fuel map, each one step as the percent
// buttons make it: the copy, the action, the quantising with its multiplier
// line, the comparison and the recording.
void BM_PercentStepWholeFuelMap(benchmark::State& state) {
  static float values[kMaxTableSize][kMaxTableSize];
  HexTable& table = OffStepMap(kFuelLo, values);
  std::memcpy(table.cellValues, values, sizeof values);
  History().Clear();
  int round = 0;
  for (auto _ : state) {
    UndoStep step(++round % 2 ? "+5%" : "-5%", UndoScope::Tables);
    table.MultiplySelected(round % 2 ? 1.05f : 0.95f);
  }
  state.counters["steps"] = History().UndoCount();
  History().Clear();
}
BENCHMARK(BM_PercentStepWholeFuelMap);

}  // namespace
}  // namespace korvanel
