// A cli file that reaches into the shell beyond its canvas.
#include "shell/qt_canvas.h"
#include "shell/main_window.h"
