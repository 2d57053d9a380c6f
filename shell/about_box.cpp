// The About box's controls, texts and buttons.
#include "shell/about_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "app/document.h"
#include "shell/artwork.h"
#include "shell/dialog_units.h"
#include "shell/gui_font.h"

namespace korvanel {

namespace {

// These texts are turned into QString with fromLatin1(), so they must stay plain ASCII or Latin-1;
// a UTF-8 character would show as several wrong ones.
constexpr const char* kAuthorLine = "Written by the Korvanel developers.";
constexpr const char* kContactLine = "Questions and fixes: through the project's issue list.";
constexpr const char* kFirstComment =
    "Korvanel shows the fuel and ignition maps of a 32 KB engine control unit image as "
    "coloured grids or graphs. Select cells with the mouse, then scale or offset them with "
    "the toolbar or the keypad.";
constexpr const char* kSecondComment =
    "Where each map lies is told by the scripts in the folder the program starts in "
    "(autoexec.txt and every .als file), so one program serves many image layouts.";
// The compiler joins the pieces as they stand, so each ends in its own space; the "\n\n" becomes
// an empty line between two paragraphs.
constexpr const char* kNotice =
    "Changing the maps of an engine control unit changes how the engine runs. A wrong value "
    "can damage an engine, its exhaust or its surroundings, and may make a vehicle unfit for "
    "the road.\n\nThis program comes without any warranty. Check every change before you use "
    "it, keep a copy of the original image, and use what you make at your own risk.";

// Position and size are in dialog units, which `du` converts to pixels. The parent owns the label,
// and the returned pointer only serves for further settings, such as the version label's object
// name. Long text wraps, but the rectangle doesn't grow with it.
QLabel* Text(QWidget* parent, const DialogUnits& du, int x, int y, int w, int h,
             const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setGeometry(du.Rect(x, y, w, h));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  return label;
}

}  // namespace

AboutBox::AboutBox(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("aboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);
  // Must come before the DialogUnits below, which are built from font(): with another font the
  // whole layout would scale differently.
  setFont(AboutDialogFont());
  // Caption and system menu, no help button, no minimise or maximise button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  DialogUnits du(font());

  auto* picture = new QLabel(this);
  picture->setPixmap(QPixmap::fromImage(AboutPicture()));
  picture->move(du.X(25), du.Y(0));  // a picture keeps its own size
  // Plain pixels, unlike the position above, so the picture's area doesn't scale with the font.
  picture->resize(70, 61);
  Text(this, du, 140, 5, 30, 10, QStringLiteral("Version:"));
  // KORVANEL_VERSION has to be a string literal, since QStringLiteral works at compile time.
  Text(this, du, 175, 5, 45, 10, QStringLiteral(KORVANEL_VERSION))
      ->setObjectName(QStringLiteral("version"));
  Text(this, du, 30, 35, 160, 8, QString::fromLatin1(kAuthorLine));
  Text(this, du, 30, 45, 160, 8, QString::fromLatin1(kContactLine));
  Text(this, du, 30, 55, 160, 10, QStringLiteral("Comments:"));
  Text(this, du, 30, 65, 235, 35, QString::fromLatin1(kFirstComment));
  Text(this, du, 30, 99, 230, 36, QString::fromLatin1(kSecondComment));
  Text(this, du, 30, 136, 40, 8, QStringLiteral("Disclaimer"));

  auto* notice = new QPlainTextEdit(QString::fromLatin1(kNotice), this);
  notice->setObjectName(QStringLiteral("notice"));
  notice->setReadOnly(true);
  notice->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  notice->setGeometry(du.Rect(30, 146, 225, 65));

  auto* agree = new QPushButton(QStringLiteral("I agree"), this);
  agree->setObjectName(QStringLiteral("agree"));
  agree->setGeometry(du.Rect(140, 217, 30, 11));
  // Enter presses this button unless the focus is on another one.
  agree->setDefault(true);
  // done() hides the box and sets its result without passing through reject() or closeEvent(),
  // which both keep it open.
  connect(agree, &QPushButton::clicked, this, [this] { done(kAgreed); });

  auto* refuse = new QPushButton(QStringLiteral("Quit"), this);
  refuse->setObjectName(QStringLiteral("refuse"));
  refuse->setGeometry(du.Rect(170, 217, 30, 11));
  connect(refuse, &QPushButton::clicked, this, [this] {
    // Unsaved changes are asked about first, as on every way out; Cancel
    // keeps the program and this box.
    if (!MayDiscardChanges()) return;
    // The program ends at once: every event loop, this box's and the main one, stops.
    QCoreApplication::exit(0);
    // exit() returns here after telling the loops to stop, so the box still closes with a result
    // distinct from kAgreed.
    done(kRefused);
  });

  // The lowest controls, the buttons, end at 217 + 11 = 228 units, leaving 6 below them.
  setFixedSize(du.X(275), du.Y(234));
}

// Ignoring the event keeps the box visible when close() is called or the title bar's close button
// is used.
void AboutBox::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace korvanel
