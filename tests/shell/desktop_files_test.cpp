// What the desktop finds of the program: its icon files in the usual sizes, and
// the example layout beside an installed program.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "shell/artwork.h"
#include "shell/example_layout.h"
#include "shell_fixture.h"

namespace korvanel::testing {
namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The icon files are the program's own mark drawn at each size, so that the
// menu's icon and the window's are the same picture.
// KORVANEL_WRITE_ICONS=DIR writes them there after a change of the mark.
TEST(IconFilesTest, AreTheProgramsMarkInEverySize) {
  for (int size : kIconSizes) {
    const QString name = QStringLiteral("%1x%1/korvanel.png").arg(size);
    const QImage drawn = ProgramMark(size).toImage().convertToFormat(QImage::Format_ARGB32);
    if (const char* out = std::getenv("KORVANEL_WRITE_ICONS")) {
      QDir().mkpath(QDir(out).filePath(QStringLiteral("%1x%1").arg(size)));
      ASSERT_TRUE(drawn.save(QDir(out).filePath(name), "png"));
    }
    QImage stored(QDir(KORVANEL_ICON_FOLDER).filePath(name));
    ASSERT_FALSE(stored.isNull()) << "no icon " << name.toStdString();
    EXPECT_EQ(stored.size(), QSize(size, size)) << name.toStdString();
    EXPECT_TRUE(stored.convertToFormat(QImage::Format_ARGB32) == drawn)
        << name.toStdString() << " is not the mark the program draws";
  }
}

TEST(ExampleLayoutFolderTest, IsFoundBesideAnInstalledProgramOrInTheSources) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QDir(prefix.path()).mkpath(QStringLiteral("bin"));
  const QString example = prefix.filePath(QStringLiteral("share/korvanel/examples/demo"));
  EXPECT_EQ(InstalledExampleFolder(prefix.filePath(QStringLiteral("bin"))), QString())
      << "no example installed yet";
  QDir().mkpath(example);
  QFile script(example + QStringLiteral("/autoexec.txt"));
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  script.close();
  EXPECT_EQ(InstalledExampleFolder(prefix.filePath(QStringLiteral("bin"))), example);
  // A program run where it was built, as this test is, uses the sources' example.
  EXPECT_TRUE(QFile::exists(InstalledExampleFolder(QCoreApplication::applicationDirPath()) +
                            QStringLiteral("/demo.bin")));
  EXPECT_EQ(UserExampleFolder(), QDir::home().filePath(QStringLiteral("korvanel-demo")));
}

}  // namespace
}  // namespace korvanel::testing
