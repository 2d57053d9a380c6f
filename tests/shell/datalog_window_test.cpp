// The log on a real window: File > Open Log... with its column mapping, the
// hit counts over the map, the Datalogging page's table and replay, the
// Digital Dash, and Tools > Correct Fuel From Log... with its preview.
// With KORVANEL_SCREENSHOTS set to a folder, the pictures looked at are kept there.
#include <QDir>
#include <QCheckBox>
#include <QFile>
#include <QSlider>
#include <QTimer>

#include "app/log_view.h"
#include "app/main_menu.h"
#include "app/page_callbacks.h"
#include "rom/undo_history.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

// Opens the demo image and its recorded drive on a real window, then checks the log through table
// overlays, page widgets and the colours of grabbed pictures. The tests start on the Fuel Lo tab
// and call OpenDrive, which fills the log view shared through TheLogView(). Dialogs are answered
// by handlers connected before the command that raises them, with the confirming action put off by
// a zero timer. TearDown closes the log so that it does not carry over into the next test.
class DatalogWindowTest : public ProgramFolderTest {
 protected:
  // The demo files are copied into the test's own folder, so what a test does to the image there
  // leaves the originals alone. Subfolders are not copied.
  void Prepare() override {
    const QDir demo(QStringLiteral(KORVANEL_DEMO_DIR));
    for (const QString& name : demo.entryList(QDir::Files)) {
      QFile file(demo.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      Write(name.toUtf8().constData(), file.readAll());
    }
  }
  void SetUp() override {
    ProgramFolderTest::SetUp();
    desktop.fileAnswers.push_back(folder.filePath("demo.bin"));
    window->RunMenuCommand(kOpenCommand);
    window->resize(1200, 800);
    ClickTab(kFuelLo);
  }
  void TearDown() override {
    TheLogView().Close();
    ProgramFolderTest::TearDown();
  }
  // The connection lasts as long as the window, so one call per test is enough; a second would add
  // a second handler. Callers assert Active() afterwards, because this helper does not check that
  // the log opened.
  void OpenDrive() {
    // The mapping dialog is confirmed as it comes up.
    QObject::connect(window, &MainWindow::logMappingShown, window,
            [](QDialog* dialog) { QTimer::singleShot(0, dialog, &QDialog::accept); });
    desktop.fileAnswers.push_back(folder.filePath("drive.csv"));
    window->RunMenuCommand(kOpenLogCommand);
  }
  // Does nothing unless the variable is set, and a failed save is not reported, so the pictures
  // never decide a test.
  void Keep(const QImage& picture, const char* name) {
    const QByteArray where = qgetenv("KORVANEL_SCREENSHOTS");
    if (!where.isEmpty()) picture.save(QDir(QString::fromUtf8(where)).filePath(QString::fromLatin1(name)));
  }
  // Counts exact matches, so pixels blended with a neighbouring colour by smoothing are left out.
  // The thresholds in the tests are therefore lower bounds, not the drawn area.
  static int CountColour(const QImage& picture, QColor colour) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == colour;
    return n;
  }
};

TEST_F(DatalogWindowTest, OpenLogShowsHitCountsOnTheMapAndTheLogOnItsPage) {
  OpenDrive();
  ASSERT_TRUE(TheLogView().Active());
  EXPECT_EQ(TheLogView().Log().Samples(), 12000);
  ASSERT_NE(window->datalogPage(), nullptr);
  EXPECT_EQ(window->datalogPage()->table()->model()->rowCount(), 12000);
  EXPECT_EQ(Table(kFuelLo).overlay, &TheLogView().OverlayOf(kFuelLo));
  // The hit counts stand in the cells, in the overlay's shades; the trace,
  // once turned on, runs over them.
  EXPECT_EQ(CountColour(Grab(kFuelLo), QColor(RedOf(kTraceColour), GreenOf(kTraceColour), BlueOf(kTraceColour))), 0);
  // The count of trace pixels was 0 just before this, so those found below come from the box being
  // ticked.
  window->datalogPage()->findChild<QCheckBox*>("logTrace")->setChecked(true);
  const QImage grid = Grab(kFuelLo);
  Keep(grid, "hit-counts.png");
  const LogOverlay& overlay = TheLogView().OverlayOf(kFuelLo);
  // Checked first, since the shade expected below is worked out from this cell's value and means
  // nothing if the log has no value there.
  ASSERT_TRUE(overlay.present[2][3]);
  const QColor shade = QColor::fromRgb(RedOf(OverlayShade(overlay, overlay.value[2][3])),
                                       GreenOf(OverlayShade(overlay, overlay.value[2][3])),
                                       BlueOf(OverlayShade(overlay, overlay.value[2][3])));
  EXPECT_EQ(grid.pixelColor(CellPoint(2, 3)), shade);
  EXPECT_GT(CountColour(grid, QColor(RedOf(kTraceColour), GreenOf(kTraceColour), BlueOf(kTraceColour))), 500);
}

TEST_F(DatalogWindowTest, TheReplayMarksTheCurrentSampleAndTheDashShowsIt) {
  OpenDrive();
  ASSERT_TRUE(TheLogView().Active());
  const QColor marker(RedOf(kMarkerColour), GreenOf(kMarkerColour), BlueOf(kMarkerColour));
  // Moving the slider is the sole step taken here; the current sample, the marker on the map and
  // the dash readouts must all follow from it.
  window->datalogPage()->slider()->setValue(3000);
  EXPECT_EQ(TheLogView().Current(), 3000);
  const Datalog& log = TheLogView().Log();
  ASSERT_FALSE(log.HighCam(3000));  // a low-cam sample: marked on Fuel Lo
  const QImage grid = Grab(kFuelLo);
  Keep(grid, "replay-marker.png");
  EXPECT_GT(CountColour(grid, marker), 20);
  // Read before the dash's tab is clicked, so the readouts have to be kept up to date while
  // another page is in front.
  const QString speed = window->digitalDash()->readout(LogChannel::Speed)->text();
  EXPECT_EQ(speed, QString::number(log.ChannelValue(LogChannel::Speed, 3000), 'f', 0) + " rpm");
  EXPECT_TRUE(window->digitalDash()->readout(LogChannel::Mixture)->text().endsWith(" AFR"));
  ClickTab(kDigitalDashPage);
  Keep(window->grab().toImage(), "digital-dash.png");
  ClickTab(kDatalogPage);
  Keep(window->grab().toImage(), "datalogging.png");
}

TEST_F(DatalogWindowTest, TheCorrectionIsPreviewedOverTheMapAndAppliedAsOneUndoStep) {
  OpenDrive();
  ASSERT_TRUE(TheLogView().Active());
  const float before = Table(kFuelLo).GetValue(4, 6);
  QString counts;
  // Runs while the dialog is up, the one time the preview can be seen. If the dialog never
  // appeared, counts would stay empty and the check for its text below would fail.
  QObject::connect(window, &MainWindow::fuelCorrectionShown, window, [&](QDialog* shown) {
    auto* dialog = static_cast<FuelCorrectionDialog*>(shown);
    counts = dialog->report()->text();
    EXPECT_EQ(Table(kFuelLo).overlay->cells, OverlayCells::Difference);
    Keep(Grab(kFuelLo), "correction-preview.png");
    QTimer::singleShot(0, dialog->applyButton(), &QPushButton::click);
  });
  window->RunMenuCommand(kCorrectFuelCommand);
  EXPECT_TRUE(counts.contains("in transients")) << counts.toStdString();
  EXPECT_NE(Table(kFuelLo).GetValue(4, 6), before);
  EXPECT_TRUE(window->statusDetail()->text().contains("cells changed"));
  EXPECT_EQ(Table(kFuelLo).overlay->cells, OverlayCells::Numbers);  // the preview is over
  window->RunMenuCommand(kUndoCommand);
  // An exact comparison of floats: one Undo has to bring back the very value read before the
  // correction, not one close to it.
  EXPECT_EQ(Table(kFuelLo).GetValue(4, 6), before);
}

}  // namespace
}  // namespace korvanel::testing
