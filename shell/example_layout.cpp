// The example layout's folders.
#include "shell/example_layout.h"

#include <QDir>
#include <QFileInfo>

namespace korvanel {

QString InstalledExampleFolder(const QString& programFolder) {
  const QString installed =
      QDir(programFolder).absoluteFilePath(QStringLiteral("../share/korvanel/examples/demo"));
  if (QFileInfo(installed + QStringLiteral("/autoexec.txt")).isFile()) return QDir::cleanPath(installed);
#ifdef KORVANEL_SOURCE_EXAMPLE
  // Only for a program that runs where it was built: an installed one has its own.
  const QString sources = QStringLiteral(KORVANEL_SOURCE_EXAMPLE);
  if (QFileInfo(programFolder).absoluteFilePath().startsWith(QStringLiteral(KORVANEL_BUILD_TREE)) &&
      QFileInfo(sources + QStringLiteral("/autoexec.txt")).isFile())
    return sources;
#endif
  return QString();
}

QString UserExampleFolder() { return QDir::home().absoluteFilePath(QStringLiteral("korvanel-demo")); }

}  // namespace korvanel
