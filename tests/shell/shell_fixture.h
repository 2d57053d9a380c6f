// A real main window on the offscreen platform, with a desktop whose message
// boxes and file dialogs answer from the test instead of waiting for a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <string>
#include <vector>

#include "app/control_registry.h"
#include "app/main_window_setup.h"
#include "app/page_table.h"
#include "shell/main_window.h"
#include "shell/qt_desktop.h"
#include "table/hex_table.h"

namespace korvanel::testing {

class TestDesktop : public QtDesktop {
 public:
  void ShowMessage(const char* text, const char*) override { messages.emplace_back(text); }
  // The unsaved-changes question answers from the queue; an empty queue cancels.
  SaveQuestionAnswer AskSaveChanges(const char* question) override {
    questions.emplace_back(question);
    if (saveAnswers.empty()) return SaveQuestionAnswer::Cancel;
    SaveQuestionAnswer answer = saveAnswers.front();
    saveAnswers.pop_front();
    return answer;
  }
  std::vector<std::string> messages, questions;
  // The informative text of each failure box, beside its text in `messages`.
  std::vector<std::string> failureReasons;
  std::deque<SaveQuestionAnswer> saveAnswers;
  std::deque<QString> fileAnswers;  // an empty queue cancels
  std::vector<QString> initialNames;
  std::deque<QString> folderAnswers;  // the folder dialog's; an empty queue cancels

  // A failure box is recorded, its informative text beside it, and not shown.
  void ShowFailure(const char* message, const char* detail) override {
    if (detail && detail[0]) ShowStatusDetail(detail);
    if (!message) return;
    messages.emplace_back(message);
    failureReasons.emplace_back(detail ? detail : "");
  }

 protected:
  QString RunFileDialog(bool, const QString& initialName) override {
    initialNames.push_back(initialName);
    if (fileAnswers.empty()) return QString();
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
  }
  QString RunFolderDialog(const QString&) override {
    if (folderAnswers.empty()) return QString();
    QString answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  }
};

inline void PlainAdd(float* cell, int32_t, int32_t, int32_t, int32_t, float amount) {
  *cell += amount;
}
inline void PlainMultiply(float* cell, int32_t, int32_t, int32_t, int32_t, float factor) {
  *cell *= factor;
}

// Labels of a plain axis: rows from 1000 rpm in steps of 400, columns by number.
const char* TestRowLabel(Session*, int32_t row, AxisLabel& out);
const char* TestColumnLabel(Session*, int32_t column, AxisLabel& out);

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Gives every table `columns` x `rows` cells valued 10 x column + row, plain
  // arithmetic, the labels above and cell values shown as they are stored;
  // the tables then stand for a loaded image without unsaved changes.
  void FillTables(int columns, int rows);

  TableWidget* Visible(TableNumber n) { return window->tableWidget(n); }
  // A grabbed picture of a table window, and the colour of one pixel in it.
  QImage Grab(TableNumber n);
  // The middle-left of a data cell, away from its text and edges.
  static QPoint CellPoint(int column, int row) { return QPoint(60 + 60 * column + 3, 40 + 20 * row + 1); }
  void ClickTab(int index);

  TestDesktop desktop;
  QPointer<MainWindow> window;
};

// A layout of 4 x 3 maps for tests that start the program: axes at 0x6000,
// 0x6010 and 0x6030, the four maps at 0x6100, 0x6300, 0x6500 and 0x6700.
inline constexpr char kSmallMapLayout[] = R"(num getmapscl() { return 0x6000; }
num getmapsen() { return 1.75; }
num getlorpm() { return 0x6010; }
num gethirpm() { return 0x6030; }
num getlofuelx() { return 4; }
num getlofuely() { return 3; }
num gethifuelx() { return 4; }
num gethifuely() { return 3; }
num getlofuel() { return 0x6100; }
num gethifuel() { return 0x6300; }
num getloign() { return 0x6500; }
num gethiign() { return 0x6700; }
)";

// The program started for real in a temporary folder of its own: the test
// writes its scripts and image files there (Prepare, with the engine and the
// string pool already empty, where it may register natives of its own too),
// then the scripts run once and a real main window opens. The image and the
// engine are closed and emptied again afterwards.
class ProgramFolderTest : public ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  virtual void Prepare() = 0;
  void Write(const char* name, const QByteArray& bytes);
  QByteArray Read(const char* name) const;

  QTemporaryDir folder;
  QString previous;
};

}  // namespace korvanel::testing
