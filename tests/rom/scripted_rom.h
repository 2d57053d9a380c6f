// A test fixture that starts the program in a temporary directory with a
// script of the test's own, a recording desktop, and image files made on demand.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "host/headless_desktop.h"
#include "app/program.h"
#include "rom/map_codecs.h"
#include "rom/rom_image.h"
#include "rom/session.h"
#include "rom/string_pool.h"
#include "script/script_engine.h"
#include "table/hex_table.h"
#include "tests/support/temporary_folder.h"

namespace korvanel {

// Records every invalidation in order, besides the headless desktop's counts.
class RecordingDesktop : public HeadlessDesktop {
 public:
  void Invalidate(WindowHandle window, bool erase) override {
    HeadlessDesktop::Invalidate(window, erase);
    invalidated.emplace_back(window, erase);
  }
  std::vector<std::pair<WindowHandle, bool>> invalidated;
};

// A script that answers every layout question with a float kept in the
// scratch area beyond the image, so that each test sets the layout it needs.
inline constexpr char kScratchLayoutScript[] = R"(
num getmapsen() { return readfloat(40000); }
num getmapscl() { return readfloat(40004); }
num getlorpm() { return readfloat(40008); }
num gethirpm() { return readfloat(40012); }
num getloign() { return readfloat(40016); }
num gethiign() { return readfloat(40020); }
num getlofuel() { return readfloat(40024); }
num gethifuel() { return readfloat(40028); }
num getlofuelx() { return readfloat(40032); }
num getlofuely() { return readfloat(40036); }
num gethifuelx() { return readfloat(40040); }
num gethifuely() { return readfloat(40044); }
)";

struct Layout {
  float scale = 1.0f;
  float pressureAxis = 100, lowRpmAxis = 200, highRpmAxis = 240;
  float lowIgnition = 1000, highIgnition = 2000, lowFuel = 3000, highFuel = 4000;
  float lowColumns = 0, lowRows = 0, highColumns = 0, highRows = 0;
};

// Stores the answers of kScratchLayoutScript.
inline void SetLayout(const Layout& layout) {
  const float answers[] = {layout.scale,        layout.pressureAxis, layout.lowRpmAxis,
                           layout.highRpmAxis,  layout.lowIgnition,  layout.highIgnition,
                           layout.lowFuel,      layout.highFuel,     layout.lowColumns,
                           layout.lowRows,      layout.highColumns,  layout.highRows};
  for (int i = 0; i < 12; ++i) Image().WriteFloat(40000 + 4 * i, answers[i]);
}

class ScriptedRom : public ::testing::Test {
 protected:
  void TearDown() override {
    if (started) EndProgram();
    InstallDesktop(nullptr);
    if (!home.empty()) {
      std::filesystem::current_path(home);
      std::filesystem::remove_all(directory);
    }
  }

  // Starts the program in a fresh directory whose "autoexec.txt" is `script`.
  // Each table gets a window of its own (handles 11 to 14) so repaints show.
  void Start(const std::string& script) {
    directory = MakeTemporaryFolder("korvanel-rom-");
    ASSERT_FALSE(directory.empty());
    home = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    WriteText("autoexec.txt", script);
    InstallDesktop(&desktop);
    Engine().Reset();
    Strings().Reset();
    ResetSession();
    for (int number = 0; number < kTableCount; ++number) {
      TableByNumber(number)->window = static_cast<WindowHandle>(11 + number);
    }
    StartProgram();
    started = true;
    desktop.invalidated.clear();
    desktop.messages.clear();
    desktop.details.clear();
    ResetFailures();
  }

  static void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Opens `bytes` as the image through File > Open.
  bool OpenImage(const std::vector<uint8_t>& bytes, const std::string& name = "image.bin") {
    WriteBytes(name, bytes);
    desktop.openAnswers.push_back(name);
    return Image().Open();
  }

  double Call(const char* name) { return HostCall(name); }

  // The program session's axis labels, each written into the fixture's
  // `label`, whose `psi` then tells a pressure label's unit.
  const char* PressureLabel(int32_t column) {
    return korvanel::PressureLabel(&ProgramSession(), column, label);
  }
  const char* LowCamRpmLabel(int32_t row) { return korvanel::LowCamRpmLabel(&ProgramSession(), row, label); }
  const char* HighCamRpmLabel(int32_t row) { return korvanel::HighCamRpmLabel(&ProgramSession(), row, label); }

  AxisLabel label;

  RecordingDesktop desktop;
  std::filesystem::path directory, home;
  bool started = false;
};

}  // namespace korvanel
