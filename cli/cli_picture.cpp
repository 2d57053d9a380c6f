// The png step of korvanel-cli: the QPainter canvas of the desktop program drawing a table into an image.
#include "cli/cli_picture.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

#include "shell/qt_canvas.h"
#include "table/table_paint.h"
#include "table/table_window.h"

namespace korvanel {

namespace {
// QGuiApplication keeps references to its argument count and list for its
// whole life, so both live as long as the program.
int applicationArgc = 1;
char applicationName[] = "korvanel-cli";
char platformOption[] = "-platform";
char offscreenPlatform[] = "offscreen";
char* applicationArgv[] = {applicationName, platformOption, offscreenPlatform, nullptr};
// The tool's standard error carries its own one-line messages; Qt's notes
// about its set-up (a missing runtime folder, font substitutions) would only
// get in their way. Critical and fatal messages still come through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  std::fprintf(stderr, "korvanel-cli: %s\n", message.toLocal8Bit().constData());
}
}  // namespace

struct PictureSupport::Application {
  QGuiApplication app;
  Application() : app(applicationArgc, applicationArgv) {}
};

PictureSupport::PictureSupport() {
  // A platform the user names wins; otherwise no display is needed.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  applicationArgc = (platform && *platform) ? 1 : 3;
  qInstallMessageHandler(QuietMessages);
  application = std::make_unique<Application>();
}

PictureSupport::~PictureSupport() = default;

bool SaveTablePicture(HexTable& table, const std::string& file, int width, int height,
                      std::string& reason) {
  OnSize(table, width, height);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) {
    reason = "no memory for a picture of " + std::to_string(width) + " x " +
             std::to_string(height);
    return false;
  }
  // The window's background is the header colour; the views draw over it.
  image.fill(QColor(RedOf(kHeaderColour), GreenOf(kHeaderColour), BlueOf(kHeaderColour)));
  {
    QPainter painter(&image);
    painter.setClipRect(0, 0, width, height);
    QtCanvas canvas(painter);
    Paint(table, canvas);
  }

  QSaveFile out(QString::fromLocal8Bit(file.data(), static_cast<qsizetype>(file.size())));
  if (!out.open(QIODevice::WriteOnly)) {
    reason = out.errorString().toStdString();
    return false;
  }
  QImageWriter writer(&out, "png");
  if (!writer.write(image)) {
    reason = writer.errorString().toStdString();
    out.cancelWriting();
    return false;
  }
  if (!out.commit()) {
    reason = out.errorString().toStdString();
    return false;
  }
  return true;
}

}  // namespace korvanel
