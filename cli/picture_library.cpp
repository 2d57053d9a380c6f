// korvanel-cli's picture library: the QPainter canvas of the desktop program
// drawing a table into an image, written as PNG. Loaded by the tool for png steps.
#include "cli/picture_library.h"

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
#include <cstring>
#include <memory>
#include <type_traits>

#include "shell/qt_canvas.h"

namespace {

// QGuiApplication keeps references to its argument count and list for its
// whole life, so both live as long as the library.
int applicationArgc = 1;
char applicationName[] = "korvanel-cli";
char platformOption[] = "-platform";
char offscreenPlatform[] = "offscreen";
char* applicationArgv[] = {applicationName, platformOption, offscreenPlatform, nullptr};
std::unique_ptr<QGuiApplication> application;

// The tool's standard error carries its own one-line messages; Qt's notes
// about its set-up (a missing runtime folder, font substitutions) would only
// get in their way. Critical and fatal messages still come through.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtCriticalMsg && type != QtFatalMsg) return;
  std::fprintf(stderr, "korvanel-cli: %s\n", message.toLocal8Bit().constData());
}

void SetReason(const QString& text, char* reason, int capacity) {
  if (!reason || capacity <= 0) return;
  QByteArray bytes = text.toLocal8Bit();
  int length = static_cast<int>(bytes.size()) < capacity - 1 ? static_cast<int>(bytes.size())
                                                             : capacity - 1;
  std::memcpy(reason, bytes.constData(), static_cast<size_t>(length));
  reason[length] = '\0';
}

}  // namespace

// The entry points are the library's only exports.
#ifdef _WIN32
#define KORVANEL_PICTURE_EXPORT __declspec(dllexport)
#else
#define KORVANEL_PICTURE_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

KORVANEL_PICTURE_EXPORT int korvanel_pictures_start(void) {
  if (application) return 1;
  // A platform the user names wins; otherwise no display is needed.
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  applicationArgc = (platform && *platform) ? 1 : 3;
  qInstallMessageHandler(QuietMessages);
  application = std::make_unique<QGuiApplication>(applicationArgc, applicationArgv);
  return 1;
}

KORVANEL_PICTURE_EXPORT void korvanel_pictures_end(void) { application.reset(); }

KORVANEL_PICTURE_EXPORT int korvanel_pictures_write_png(
    const char* file, int width, int height, uint32_t background, KorvanelPaintPicture paint,
    void* context, char* reason, int capacity) {
  using korvanel::BlueOf;
  using korvanel::GreenOf;
  using korvanel::RedOf;
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) {
    SetReason(QString("no memory for a picture of %1 x %2").arg(width).arg(height), reason,
              capacity);
    return 0;
  }
  image.fill(QColor(RedOf(background), GreenOf(background), BlueOf(background)));
  {
    QPainter painter(&image);
    painter.setClipRect(0, 0, width, height);
    korvanel::QtCanvas canvas(painter);
    if (paint) paint(&canvas, context);
  }

  QSaveFile out(QString::fromLocal8Bit(file));
  if (!out.open(QIODevice::WriteOnly)) {
    SetReason(out.errorString(), reason, capacity);
    return 0;
  }
  QImageWriter writer(&out, "png");
  if (!writer.write(image)) {
    SetReason(writer.errorString(), reason, capacity);
    out.cancelWriting();
    return 0;
  }
  if (!out.commit()) {
    SetReason(out.errorString(), reason, capacity);
    return 0;
  }
  return 1;
}

}  // extern "C"

// The tool calls these through the pointer types of the interface.
static_assert(std::is_same_v<decltype(&korvanel_pictures_start), KorvanelPicturesStart>);
static_assert(std::is_same_v<decltype(&korvanel_pictures_end), KorvanelPicturesEnd>);
static_assert(std::is_same_v<decltype(&korvanel_pictures_write_png), KorvanelPicturesWritePng>);
