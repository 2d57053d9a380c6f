// End-to-end tests of korvanel-cli's png step: the pictures are read back and probed pixel by pixel.
#include <QColor>
#include <QImage>
#include <QString>

#include "cli_fixture.h"
#include "table/table_paint.h"

namespace korvanel {
namespace {

namespace fs = std::filesystem;

// A layout of 3 x 2 maps; Ign Lo at 512 holds 0, 57.75, -6 / 10, 0.25, 0.5.
const std::string kScripts = kSmallLayout + R"(void close() { MsgBox("closing", ""); }
)";

// The expected colours are built from the same packed constants that the other tests compare
// against, so a changed constant changes the expectation with it and no literal here has to
// follow.
const QColor kSelected(RedOf(kSelectedColour), GreenOf(kSelectedColour), BlueOf(kSelectedColour));
const QColor kSurfaceSelected(RedOf(kSurfaceSelectedColour), GreenOf(kSurfaceSelectedColour),
                              BlueOf(kSurfaceSelectedColour));
const QColor kBackground(RedOf(kHeaderColour), GreenOf(kHeaderColour), BlueOf(kHeaderColour));

// A point inside data cell (c, r), left of its centred text.
int CellX(int column) { return kFirstCellX + kCellWidth * column + 4; }
// CellY takes the middle of the row and CellX a point 4 pixels inside the left edge. The tests
// compare single pixels for exact equality, so the probe has to miss both the text and the cell's
// edges.
int CellY(int row) { return kFirstCellY + kCellHeight * row + kCellHeight / 2; }

// Adds a layout script and a small known image to the folder, so a test can begin its steps with
// "open rom.bin".
class CliPictureTest : public CliFolderTest {
 protected:
  void SetUp() override {
    CliFolderTest::SetUp();
    Write("autoexec.txt", kScripts);
    // Bytes not set below stay 0, so Fuel Lo, which other tests place at 256, holds only zeros
    // while Ign Lo has a different value in each cell.
    std::string image(32768, '\0');
    const unsigned char pressure[] = {255, 128, 0};
    const unsigned char rpm[] = {1, 64};
    // A cell shows (byte - 24) / 4: 24 gives 0, 255 gives 231 / 4 = 57.75 and 0 gives -6. The
    // bytes run row by row, three to a row.
    const unsigned char ignition[] = {24, 255, 0, 64, 25, 26};
    // The values are kept as unsigned char and cast one by one, because 255 and 128 do not fit a
    // char where that type is signed.
    for (int i = 0; i < 3; ++i) image[8 + i] = static_cast<char>(pressure[i]);
    for (int i = 0; i < 2; ++i) image[16 + i] = static_cast<char>(rpm[i]);
    for (int i = 0; i < 6; ++i) image[512 + i] = static_cast<char>(ignition[i]);
    Write("rom.bin", image);
  }
  // The format is given, so the file must hold PNG data. A file that is missing or does not decode
  // gives a null image, which callers rule out before they probe pixels.
  QImage Picture(const std::string& name) {
    return QImage(QString::fromStdString((dir / name).string()), "PNG");
  }
  // Stops at the first pixel that differs. An image without pixels gives true, so EXPECT_FALSE on
  // this also fails for an empty picture.
  static bool AllPixelsAre(const QImage& image, const QColor& colour) {
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, y) != colour) return false;
    return true;
  }
};

// The selection from (1, 0) to (2, 0) covers two of the six cells; the loop further down probes
// the other four.
TEST_F(CliPictureTest, TheGridShowsTheSelectionInDarkBlue) {
  CliResult r = Run({"open", "rom.bin", "select", "Ign Lo", "1", "0", "2", "0", "png", "Ign Lo",
                     "grid.png", "300", "120"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // The script's quotes are part of its strings, so the caption is two quote characters and gets
  // its brackets; a caption that is really empty would print none. The line also shows that the
  // scripts' close() ran at the end.
  EXPECT_EQ(r.out, "message [\"\"]: \"closing\"\n");
  QImage image = Picture("grid.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), QSize(300, 120));
  EXPECT_EQ(image.pixelColor(CellX(1), CellY(0)), kSelected);
  EXPECT_EQ(image.pixelColor(CellX(2), CellY(0)), kSelected);
  for (auto [c, row] : {std::pair{0, 0}, {0, 1}, {1, 1}, {2, 1}}) {
    QColor cell = image.pixelColor(CellX(c), CellY(row));
    EXPECT_NE(cell, kSelected) << c << "," << row;
    EXPECT_NE(cell, kBackground) << c << "," << row << " is filled by its value";
  }
  // Cells of different values take different ramp colours.
  EXPECT_NE(image.pixelColor(CellX(0), CellY(0)), image.pixelColor(CellX(0), CellY(1)));
  // Beyond the last column and row the window's background shows.
  EXPECT_EQ(image.pixelColor(280, 110), kBackground);
}

// One run draws five pictures, each in the view set by the latest view step before it. The view
// names are written in mixed case on purpose of the check: "3d" and "GRID" must work as "3D" and
// "grid" do.
TEST_F(CliPictureTest, TheViewTabsChangeWhatIsDrawn) {
  CliResult r = Run({"open", "rom.bin", "png", "Ign Lo", "grid.png", "400", "300", "view", "2D",
                     "png", "Ign Lo", "graph.png", "400", "300", "png", "Fuel Lo", "fuel.png",
                     "400", "300", "view", "3d", "png", "Ign Lo", "3d.png", "400", "300", "view",
                     "GRID", "png", "Ign Lo", "again.png", "400", "300"});
  EXPECT_EQ(r.status, 0) << r.err;
  QImage grid = Picture("grid.png"), graph = Picture("graph.png"), fuel = Picture("fuel.png");
  QImage surface = Picture("3d.png"), again = Picture("again.png");
  ASSERT_FALSE(grid.isNull() || graph.isNull() || fuel.isNull() || surface.isNull() ||
               again.isNull());
  EXPECT_NE(grid, graph);
  EXPECT_FALSE(AllPixelsAre(graph, kBackground)) << "the graph draws its lines";
  // In the grid this point lies in the fill of the cell holding 57.75, so the graph must have
  // replaced the cells and not been drawn over them.
  EXPECT_NE(graph.pixelColor(CellX(1), CellY(0)), grid.pixelColor(CellX(1), CellY(0)));
  EXPECT_FALSE(AllPixelsAre(fuel, kBackground)) << "every table changed view";
  EXPECT_NE(fuel, grid);
  EXPECT_FALSE(AllPixelsAre(surface, kBackground)) << "the 3D view draws its surface";
  EXPECT_NE(surface, grid);
  EXPECT_NE(surface, graph);
  // Pixel for pixel the same, so passing through the 2D and 3D views leaves nothing behind in the
  // grid.
  EXPECT_EQ(again, grid);
}

// Counts exact matches only; a pixel blended with its neighbour's colour is not counted.
static int CountPixels(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == colour;
  return count;
}

TEST_F(CliPictureTest, TurnSetsTheSurfaceViewOfEveryTable) {
  CliResult r = Run({"open", "rom.bin", "select", "Ign Lo", "1", "1", "1", "1", "view", "3D",
                     "turn", "0", "90", "png", "Ign Lo", "top.png", "400", "300",
                     "turn", "0", "95", "png", "Ign Lo", "above.png", "400", "300",
                     "turn", "-360", "0", "png", "Ign Lo", "side.png", "400", "300",
                     "turn", "0", "0", "png", "Ign Lo", "side2.png", "400", "300",
                     "png", "Fuel Lo", "fuel.png", "400", "300"});
  ASSERT_EQ(r.status, 0) << r.err;
  QImage top = Picture("top.png"), above = Picture("above.png"), side = Picture("side.png");
  QImage side2 = Picture("side2.png"), fuel = Picture("fuel.png");
  // Two null images compare equal, so without this check the equalities below could pass with no
  // picture written.
  ASSERT_FALSE(top.isNull() || above.isNull() || side.isNull() || side2.isNull() || fuel.isNull());
  // This also shows that turn sets the angles: if it added them, the pitch of 0 would leave the
  // top view as it was.
  EXPECT_NE(top, side);
  EXPECT_EQ(top, above) << "the pitch is held at a top view";
  EXPECT_EQ(side, side2) << "a whole turn is no turn";
  // The selected cell's mark, seen from above, in the surface's selection colour.
  EXPECT_GT(CountPixels(top, kSurfaceSelected), 0);
  EXPECT_FALSE(AllPixelsAre(fuel, kBackground)) << "every table was turned and drawn";
}

TEST_F(CliPictureTest, PictureSizesOutsideTheLimitsAreRefused) {
  struct Case {
    const char* width;
    const char* height;
    const char* reason;
  };
  // The number beyond the int range is quoted as typed, although whole numbers are otherwise cut
  // to the nearest end of that range.
  const Case cases[] = {
      {"0", "10", "png: width 0 is not within 1 to 8192"},
      {"8193", "10", "png: width 8193 is not within 1 to 8192"},
      {"10", "-5", "png: height -5 is not within 1 to 8192"},
      {"10", "99999999999", "png: height 99999999999 is not within 1 to 8192"},
      {"12px", "10", "png: '12px' is not a whole number"},
  };
  for (const Case& c : cases) {
    CliResult r = Run({"open", "rom.bin", "png", "0", "p.png", c.width, c.height});
    EXPECT_EQ(r.status, 2) << c.reason;
    EXPECT_EQ(r.err, std::string("korvanel-cli: ") + c.reason + "\n");
    // Not even the message from close() appears, since the line is refused before the scripts get
    // to run. Status 2 marks such a refusal; a step that fails during the run gives 1.
    EXPECT_EQ(r.out, "") << "nothing runs";
    EXPECT_FALSE(fs::exists(dir / "p.png"));
  }
  // The smallest picture is one pixel: the top-left header cell.
  CliResult r = Run({"open", "rom.bin", "png", "0", "p.png", "1", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Picture("p.png").size(), QSize(1, 1));
}

TEST_F(CliPictureTest, APictureThatCannotBeWrittenEndsTheStepsWithStatus1) {
  fs::create_directory(dir / "folder");
  // Two ways to fail: the parent folder does not exist, or the target is itself a folder.
  const std::string targets[] = {"missing/p.png", "folder"};
  for (const std::string& target : targets) {
    CliResult r = Run({"open", "rom.bin", "png", "0", target, "50", "50", "save-as", "after.bin"});
    EXPECT_EQ(r.status, 1) << target;
    // Only the start is compared, because the system's own reason follows the last colon. This
    // check also rules out empty output, for which the one-line check below would hold as well.
    EXPECT_EQ(r.err.rfind("korvanel-cli: png: cannot write '" + target + "': ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.out, "message [\"\"]: \"closing\"\n") << "the program still ends as usual";
    EXPECT_FALSE(fs::exists(dir / "after.bin")) << "no step runs after the failure";
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// The old content is no PNG, so the picture can be read back only if the new data took its place.
TEST_F(CliPictureTest, AnExistingPictureIsReplaced) {
  Write("p.png", "not a picture");
  CliResult r = Run({"open", "rom.bin", "png", "Ign Lo", "p.png", "64", "32"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Picture("p.png").size(), QSize(64, 32));
}

}  // namespace
}  // namespace korvanel
