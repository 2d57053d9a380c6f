// The desktop program's entry: start-up, the main window, the event loop, the end.
#include <QPointer>

#include "app/program.h"
#include "shell/gui_font.h"
#include "shell/main_window.h"
#include "shell/qt_desktop.h"
#include "shell/shell_application.h"

int main(int argc, char** argv) {
  using namespace korvanel;
  ShellApplication application(argc, argv);
  CreateGuiFont();
  QtDesktop desktop;
  InstallDesktop(&desktop);
  StartProgram();

  QPointer<MainWindow> window = new MainWindow(desktop);
  // However the window goes (Exit or the close box), the loop ends with 0.
  QObject::connect(window.data(), &QObject::destroyed, &application,
                   [] { QCoreApplication::exit(0); });
  window->show();
  // `korvanel FILE` opens FILE once the scripts have run and the window is up.
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() > 1) window->OpenNamed(arguments.at(1));
  int code = application.exec();

  // The static clean-up: the engine's teardown, the image's close (after Exit
  // for the second time), the controls that are left, the brushes.
  EndProgram();
  delete window.data();
  InstallDesktop(nullptr);
  return code;
}
