// The desktop program's entry: start-up, the main window, the event loop, the end.
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "app/layout_folder.h"
#include "app/program.h"
#include "app/program_arguments.h"
#include "shell/example_layout.h"
#include "shell/gui_font.h"
#include "shell/main_window.h"
#include "shell/qt_desktop.h"
#include "shell/shell_application.h"

int main(int argc, char** argv) {
  using namespace korvanel;
  ShellApplication application(argc, argv);
  // `korvanel [--layout DIR] [FILE]`, as UTF-8 whatever the system hands over
  // (Qt has taken its own options out already).
  std::vector<std::string> texts;
  for (const QString& argument : QCoreApplication::arguments()) texts.push_back(argument.toStdString());
  std::vector<const char*> pointers;
  for (const std::string& text : texts) pointers.push_back(text.c_str());
  ProgramArguments arguments;
  std::string reason;
  if (!ParseProgramArguments(static_cast<int>(pointers.size()), pointers.data(), arguments, reason)) {
    std::fprintf(stderr, "korvanel: %s\n%s", reason.c_str(), ProgramUsage());
    return 2;
  }

  CreateGuiFont();
  QtDesktop desktop;
  InstallDesktop(&desktop);
  const QByteArray example =
      InstalledExampleFolder(QCoreApplication::applicationDirPath()).toUtf8();
  const QByteArray exampleCopy = UserExampleFolder().toUtf8();
  SetExampleLayout(example.constData(), exampleCopy.constData());
  StartProgram(arguments.layoutGiven ? arguments.layout.c_str() : nullptr);

  QPointer<MainWindow> window = new MainWindow(desktop);
  // However the window goes (Exit or the close box), the loop ends with 0.
  QObject::connect(window.data(), &QObject::destroyed, &application,
                   [] { QCoreApplication::exit(0); });
  window->show();
  // A layout folder named on the command line that holds no scripts is said
  // once the window is up; the hint on the map pages says it too.
  if (arguments.layoutGiven && !LayoutLoaded()) {
    const std::string message = "No scripts in " + arguments.layout +
                                " (no autoexec.txt and no .als file): no layout is loaded";
    QTimer::singleShot(0, window.data(), [&desktop, message] { desktop.ShowMessage(message.c_str(), ""); });
  }
  // `korvanel FILE` opens FILE once the scripts have run and the window is up.
  if (!arguments.file.empty()) window->OpenNamed(QString::fromStdString(arguments.file));
  int code = application.exec();

  // The static clean-up: the engine's teardown, the image's close (after Exit
  // for the second time), the controls that are left, the brushes.
  EndProgram();
  delete window.data();
  InstallDesktop(nullptr);
  return code;
}
