// The program started headless in the demo folder with demo.bin open, for the
// datalog tests: the demo's fuel maps and axes as the scripts describe them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/document.h"
#include "app/log_view.h"
#include "app/main_window_setup.h"
#include "app/program.h"
#include "host/headless_desktop.h"
#include "rom/session.h"
#include "rom/undo_history.h"

namespace korvanel::testing {

class DemoProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    previous = std::filesystem::current_path();
    std::filesystem::current_path(KORVANEL_DEMO_DIR);
    InstallDesktop(&desktop);
    ResetShell();
    ResetSession();
    StartProgram();
    CreateHeadlessMainWindow();
    ASSERT_TRUE(OpenNamedFile("demo.bin"));
    History().Clear();
  }
  void TearDown() override {
    TheLogView().Close();
    EndProgram();
    ResetShell();
    ResetSession();
    InstallDesktop(nullptr);
    std::filesystem::current_path(previous);
  }

  HeadlessDesktop desktop;
  std::filesystem::path previous;
};

}  // namespace korvanel::testing
