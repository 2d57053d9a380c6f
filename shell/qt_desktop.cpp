// The Qt desktop: dialogs, repainting, pages, tabs and script-made control widgets.
#include "shell/qt_desktop.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QResizeEvent>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <cstring>

#include "app/control_registry.h"
#include "app/document.h"
#include "shell/dialog_units.h"
#include "shell/gui_font.h"
#include "shell/main_tab_bar.h"
#include "shell/table_widget.h"

namespace korvanel {

namespace {

// Design sizes of the three empty page templates, in dialog units; the layout
// gives the pages the page area as soon as the main window is sized.
struct PageTemplate {
  int id, width, height;
};
constexpr PageTemplate kPageTemplates[] = {{130, 291, 271}, {131, 491, 326}, {132, 426, 181}};

constexpr int kCoordinateLimit = 32767;
// Room beside a box's title for the frame's icon and close button.
constexpr int kTitleRoom = 160;

QString FromScript(const char* text) { return QString::fromUtf8(text ? text : ""); }

// Copies `value` and a terminating zero into `out`; false when it does not fit.
bool CopyOut(const QByteArray& value, char* out, int capacity) {
  if (capacity <= 0 || value.size() >= capacity) return false;
  std::memcpy(out, value.constData(), static_cast<size_t>(value.size()));
  out[value.size()] = '\0';
  return true;
}

}  // namespace

WindowHandle QtDesktop::Register(QWidget* widget) {
  if (!widget) return WindowHandle::None;
  WindowHandle known = HandleOf(widget);
  if (known != WindowHandle::None) return known;
  std::uintptr_t handle = nextHandle++;
  widgets.emplace(handle, QPointer<QWidget>(widget));
  QObject::connect(widget, &QObject::destroyed, &guard, [this, handle, widget] {
    widgets.erase(handle);
    pages.erase(widget);
  });
  return static_cast<WindowHandle>(handle);
}

QWidget* QtDesktop::WidgetOf(WindowHandle window) const {
  auto it = widgets.find(static_cast<std::uintptr_t>(window));
  return it == widgets.end() ? nullptr : it->second.data();
}

WindowHandle QtDesktop::HandleOf(const QWidget* widget) const {
  if (!widget) return WindowHandle::None;
  for (const auto& [handle, pointer] : widgets)
    if (pointer.data() == widget) return static_cast<WindowHandle>(handle);
  return WindowHandle::None;
}

void QtDesktop::SetMainWindow(QWidget* window, QWidget* clientArea) {
  mainHandle = Register(window);
  client = clientArea;
}

bool QtDesktop::IsPage(const QWidget* widget) const { return pages.count(widget) != 0; }

QWidget* QtDesktop::ParentFor(WindowHandle parent) const {
  // Children of the main window live in its client area, under the menu bar.
  if (parent == mainHandle && client) return client.data();
  return WidgetOf(parent);
}

void QtDesktop::PrepareBox(QMessageBox& box) {
  // An empty title would be replaced by the window manager with the program's
  // internal name, cut to a letter or two.
  if (box.windowTitle().isEmpty()) box.setWindowTitle(QString::fromUtf8(kProgramTitle));
  box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                     Qt::WindowCloseButtonHint);
  // A short text makes a box narrower than its title; the grid's last row gets
  // a spacer as wide as the title with room for the frame's buttons.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    const int wanted = box.fontMetrics().horizontalAdvance(box.windowTitle()) + kTitleRoom;
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
  }
}

QMessageBox::StandardButton QtDesktop::RunBox(QMessageBox& box) {
  box.exec();
  return box.standardButton(box.clickedButton());
}

void QtDesktop::ShowMessage(const char* text, const char* caption) {
  if (messageSink) messageSink(QStringLiteral("message: ") + FromScript(text));
  QMessageBox box(QMessageBox::NoIcon, FromScript(caption), FromScript(text), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("messageBox"));
  PrepareBox(box);
  RunBox(box);
}

void QtDesktop::ShowFailure(const char* message, const char* detail) {
  const bool hasDetail = detail != nullptr && detail[0] != '\0';
  if (hasDetail) ShowStatusDetail(detail);
  if (message == nullptr) return;
  if (messageSink) messageSink(QStringLiteral("message: ") + FromScript(message));
  QMessageBox box(QMessageBox::Warning, QString(), FromScript(message), QMessageBox::Ok);
  box.setObjectName(QStringLiteral("failureBox"));
  // The reason in the box itself: the status bar's section may be cut off.
  if (hasDetail) box.setInformativeText(FromScript(detail));
  PrepareBox(box);
  RunBox(box);
}

SaveQuestionAnswer QtDesktop::AskSaveChanges(const char* question) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), FromScript(question),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  box.setObjectName(QStringLiteral("saveQuestion"));
  box.setInformativeText(QStringLiteral("Your changes will be lost if you don't save them."));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  PrepareBox(box);
  switch (RunBox(box)) {
    case QMessageBox::Save: return SaveQuestionAnswer::Save;
    case QMessageBox::Discard: return SaveQuestionAnswer::Discard;
    default: return SaveQuestionAnswer::Cancel;  // Cancel, Escape and the close box
  }
}

void QtDesktop::ShowStatusDetail(const char* text) {
  if (detailSink) detailSink(FromScript(text));
}

namespace {
QSettings ProgramSettings() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvanel"),
                   QStringLiteral("korvanel"));
}
}  // namespace

bool QtDesktop::ReadSetting(const char* key, std::string& value) {
  const QVariant stored = ProgramSettings().value(QString::fromUtf8(key));
  if (!stored.isValid()) return false;
  value = stored.toString().toStdString();
  return true;
}

void QtDesktop::WriteSetting(const char* key, const std::string& value) {
  QSettings settings = ProgramSettings();
  settings.setValue(QString::fromUtf8(key), QString::fromStdString(value));
  settings.sync();
}

void QtDesktop::ShowScriptProblem(const char* line) {
  if (problemSink) problemSink(FromScript(line));
}

QString QtDesktop::RunFileDialog(bool save, const QString& initialName) {
  // A dialog without filters of its own asks for an image.
  QFileDialog dialog(nullptr, dialogTitle, QDir::currentPath(),
                     dialogFilters.isEmpty() ? QStringLiteral("Rom Files *.bin (*.bin)")
                                             : dialogFilters);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.selectFile(initialName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

bool QtDesktop::ChooseFile(bool save, char* path, int capacity) {
  if (!path || capacity <= 0) return false;
  // The core takes paths as UTF-8 on every system; its file layer converts them.
  QString initial = path[0] ? QString::fromUtf8(path)
                            : (dialogFilters.isEmpty() ? QStringLiteral("*.bin") : QString());
  QString chosen = RunFileDialog(save, initial);
  if (chosen.isEmpty()) return false;
  const QByteArray name = chosen.toUtf8();
  // A path cut to fit would name another file: a path too long is refused and
  // counts as cancelled.
  if (CopyOut(name, path, capacity)) return true;
  ReportNameTooLong(static_cast<std::size_t>(name.size()), capacity);
  return false;
}

bool QtDesktop::ReadClipboardText(std::string& text) {
  text.clear();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return false;  // empty, or only a picture
  text = data->text().toStdString();
  return true;
}

void QtDesktop::WriteClipboardText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

QString QtDesktop::RunFolderDialog(const QString& initialFolder) {
  return QFileDialog::getExistingDirectory(nullptr, QStringLiteral("Open Layout Folder"),
                                           initialFolder);
}

bool QtDesktop::ChooseFolder(char* path, int capacity) {
  if (!path || capacity <= 0) return false;
  const QString chosen = RunFolderDialog(QString::fromUtf8(path));
  if (chosen.isEmpty()) return false;
  const QByteArray name = chosen.toUtf8();
  if (CopyOut(name, path, capacity)) return true;
  ReportNameTooLong(static_cast<std::size_t>(name.size()), capacity);
  return false;
}

bool QtDesktop::ChooseFile(bool save, const FileDialogText& text, char* path, int capacity) {
  dialogTitle = QString::fromUtf8(text.title ? text.title : "");
  dialogFilters = QString::fromUtf8(text.filters ? text.filters : "");
  const bool chosen = ChooseFile(save, path, capacity);
  dialogTitle.clear();
  dialogFilters.clear();
  return chosen;
}

char QtDesktop::DecimalMark() {
  return QLocale().decimalPoint() == QStringLiteral(",") ? ',' : '.';
}

void QtDesktop::WriteClipboardTable(const std::string& text, const std::string& html) {
  auto* data = new QMimeData;
  data->setText(QString::fromStdString(text));
  data->setHtml(QString::fromStdString(html));
  QGuiApplication::clipboard()->setMimeData(data);  // the clipboard owns it
}

bool QtDesktop::ChooseOpenFile(char* path, int capacity) { return ChooseFile(false, path, capacity); }
bool QtDesktop::ChooseSaveFile(char* path, int capacity) { return ChooseFile(true, path, capacity); }

void QtDesktop::Invalidate(WindowHandle window, bool) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  widget->update();
  // Whatever changed the picture may have changed the title and status too.
  if (repaintListener) repaintListener();
  // The main window does not clip its children: repainting it repaints them all.
  if (window == mainHandle) {
    for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
  }
}

void QtDesktop::GrowMainWindow() {
  QWidget* window = WidgetOf(mainHandle);
  if (!window) return;
  // The layout runs again as after a resize, but at the window's present
  // size: a day of opening images must not leave the window a pixel larger
  // for each of them (nor reallocate its pixels each time).
  QWidget* area = client ? client.data() : window;
  QResizeEvent again(area->size(), area->size());
  QCoreApplication::sendEvent(area, &again);
  for (TableWidget* table : window->findChildren<TableWidget*>()) table->UpdateRange();
}

void QtDesktop::ShowWindow(WindowHandle window, bool visible) {
  if (QWidget* widget = WidgetOf(window)) widget->setVisible(visible);
}

WindowHandle QtDesktop::CreateControl(ControlKind kind, WindowHandle parentHandle, int x, int y,
                                      int width, int height, int id, const char* text) {
  QWidget* parent = ParentFor(parentHandle);
  if (!parent) return WindowHandle::None;  // a child control needs a parent
  // Commands reach the registry only from the dialog pages, not from controls
  // placed on a table window.
  const bool routed = IsPage(parent);
  QString caption = FromScript(text);
  QWidget* widget = nullptr;
  switch (kind) {
    case ControlKind::Edit: {
      auto* edit = new QLineEdit(parent);
      edit->setFrame(true);
      widget = edit;
      break;
    }
    case ControlKind::Button: {
      auto* button = new QPushButton(caption, parent);
      button->setAutoDefault(false);
      if (routed)
        QObject::connect(button, &QPushButton::clicked,
                         [id] { Controls().DispatchCommand(id, ControlRegistry::kClicked); });
      widget = button;
      break;
    }
    case ControlKind::Radio: {
      // Radio buttons of one parent are one group: checking one unchecks the others.
      auto* radio = new QRadioButton(caption, parent);
      radio->setAutoExclusive(true);
      if (routed)
        QObject::connect(radio, &QRadioButton::clicked,
                         [id] { Controls().DispatchCommand(id, ControlRegistry::kClicked); });
      widget = radio;
      break;
    }
    case ControlKind::Check: {
      auto* check = new QCheckBox(caption, parent);
      // A click moves between checked and unchecked only; the third state is
      // the scripts' to set.
      QObject::connect(check, &QCheckBox::clicked, check, [check] { check->setTristate(false); });
      if (routed)
        QObject::connect(check, &QCheckBox::clicked,
                         [id] { Controls().DispatchCommand(id, ControlRegistry::kClicked); });
      widget = check;
      break;
    }
    case ControlKind::Combo: {
      // A drop-down list: the given height includes the list, so the box itself
      // keeps its natural height. `activated` comes only from a choice the user
      // confirmed, never from Escape or from the scripts' own changes.
      auto* combo = new QComboBox(parent);
      combo->setMaxVisibleItems(qBound(1, height / 18, 100));
      if (routed)
        QObject::connect(combo, &QComboBox::activated, [id] {
          Controls().DispatchCommand(id, ControlRegistry::kSelectionConfirmed);
        });
      widget = combo;
      break;
    }
    case ControlKind::Static: {
      auto* label = new QLabel(caption, parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = label;
      break;
    }
    case ControlKind::Border: {
      auto* frame = new QFrame(parent);
      frame->setFrameShape(QFrame::Box);
      frame->setFrameShadow(QFrame::Plain);
      frame->setLineWidth(1);
      QPalette palette = frame->palette();
      palette.setColor(QPalette::WindowText, Qt::black);
      frame->setPalette(palette);
      frame->setAttribute(Qt::WA_TransparentForMouseEvents);
      widget = frame;
      break;
    }
  }
  if (!widget) return WindowHandle::None;
  widget->setFont(GuiFont());
  widget->setObjectName(QStringLiteral("control%1").arg(id));
  // Scripts may ask for any numbers: places and sizes are kept to the 16-bit
  // range that window coordinates have, so no edge can overflow.
  x = qBound(-kCoordinateLimit, x, kCoordinateLimit);
  y = qBound(-kCoordinateLimit, y, kCoordinateLimit);
  width = qBound(0, width, kCoordinateLimit);
  height = qBound(0, height, kCoordinateLimit);
  int shownHeight = height;
  if (kind == ControlKind::Combo) shownHeight = qMin(height, widget->sizeHint().height());
  widget->setGeometry(x, y, width, shownHeight);
  widget->show();
  return Register(widget);
}

void QtDesktop::DestroyControl(WindowHandle control) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return;
  widgets.erase(static_cast<std::uintptr_t>(control));
  widget->hide();
  // A handler may close the image from the click of this very control: the
  // widget goes once its signal has returned.
  widget->deleteLater();
}

bool QtDesktop::SetControlText(WindowHandle control, const char* text) {
  QWidget* widget = WidgetOf(control);
  if (!widget) return false;
  QString value = FromScript(text);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(value);
  else if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(value);
  else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(value);
  else if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->setPlaceholderText(value);
  return true;
}

int QtDesktop::GetControlText(WindowHandle control, char* text, int capacity) {
  if (!text || capacity <= 0) return 0;
  QString value;
  QWidget* widget = WidgetOf(control);
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) value = edit->text();
  else if (auto* button = qobject_cast<QAbstractButton*>(widget)) value = button->text();
  else if (auto* label = qobject_cast<QLabel*>(widget)) value = label->text();
  else if (auto* combo = qobject_cast<QComboBox*>(widget)) value = combo->currentText();
  QByteArray bytes = value.toUtf8();
  int length = qMin(static_cast<int>(bytes.size()), capacity - 1);
  std::memcpy(text, bytes.constData(), static_cast<size_t>(length));
  text[length] = '\0';
  return length;
}

void QtDesktop::SetCheck(WindowHandle control, int state) {
  QWidget* widget = WidgetOf(control);
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    if (state == 2) {
      check->setTristate(true);
      check->setCheckState(Qt::PartiallyChecked);
    } else {
      check->setTristate(false);
      check->setCheckState(state == 1 ? Qt::Checked : Qt::Unchecked);
    }
  } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
    if (state != 0) {
      radio->setChecked(true);  // unchecks the others of its page
    } else {
      // The checked button of a group refuses to be unchecked directly.
      radio->setAutoExclusive(false);
      radio->setChecked(false);
      radio->setAutoExclusive(true);
    }
  }
  // A push button has no check state.
}

int QtDesktop::GetCheck(WindowHandle control) {
  QWidget* widget = WidgetOf(control);
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    switch (check->checkState()) {
      case Qt::Checked: return 1;
      case Qt::PartiallyChecked: return 2;
      default: return 0;
    }
  }
  if (auto* radio = qobject_cast<QRadioButton*>(widget)) return radio->isChecked() ? 1 : 0;
  return 0;
}

int QtDesktop::AddComboItem(WindowHandle control, const char* text) {
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(control));
  if (!combo) return -1;
  // The first item would become the selection: a list starts with none chosen.
  int selection = combo->currentIndex();
  combo->addItem(FromScript(text));
  combo->setCurrentIndex(selection);
  return combo->count() - 1;
}

int QtDesktop::GetComboSelection(WindowHandle control) {
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(control));
  return combo ? combo->currentIndex() : -1;
}

bool QtDesktop::SetComboSelection(WindowHandle control, int position) {
  auto* combo = qobject_cast<QComboBox*>(WidgetOf(control));
  if (!combo || position < 0 || position >= combo->count()) return false;
  // Handlers run on the user's confirmed choice (activated), which this is not.
  combo->setCurrentIndex(position);
  return true;
}

WindowHandle QtDesktop::CreatePageWindow(WindowHandle parentHandle, int templateId) {
  QWidget* parent = ParentFor(parentHandle);
  if (!parent) return WindowHandle::None;
  const PageTemplate* found = nullptr;
  for (const PageTemplate& t : kPageTemplates)
    if (t.id == templateId) found = &t;
  if (!found) return WindowHandle::None;
  auto* page = new QWidget(parent);
  page->setObjectName(QStringLiteral("page%1").arg(templateId));
  page->setFont(PageDialogFont());
  page->setAutoFillBackground(true);
  DialogUnits units(page->font());
  page->setGeometry(0, 25, units.X(found->width), units.Y(found->height));
  page->hide();
  pages.insert(page);
  return Register(page);
}

bool QtDesktop::InsertTab(WindowHandle tabControl, const char* caption) {
  QWidget* widget = WidgetOf(tabControl);
  QTabBar* tabs = qobject_cast<QTabBar*>(widget);
  if (auto* area = qobject_cast<MainTabBar*>(widget)) tabs = area->tabs();
  if (!tabs) return false;
  // The first tab becomes current as it is added; only the user's changes are tab changes.
  const bool blocked = tabs->blockSignals(true);
  tabs->addTab(FromScript(caption));
  tabs->blockSignals(blocked);
  return true;
}

bool QtDesktop::SetTabCaption(WindowHandle tabControl, int index, const char* caption) {
  QWidget* widget = WidgetOf(tabControl);
  QTabBar* tabs = qobject_cast<QTabBar*>(widget);
  if (auto* area = qobject_cast<MainTabBar*>(widget)) tabs = area->tabs();
  if (!tabs || index < 0 || index >= tabs->count()) return false;
  tabs->setTabText(index, FromScript(caption));
  return true;
}

bool QtDesktop::SelectTab(WindowHandle tabControl, int index) {
  QWidget* widget = WidgetOf(tabControl);
  QTabBar* tabs = qobject_cast<QTabBar*>(widget);
  if (auto* area = qobject_cast<MainTabBar*>(widget)) tabs = area->tabs();
  if (!tabs || index < 0 || index >= tabs->count()) return false;
  tabs->setCurrentIndex(index);  // its change goes to the page table as a user's would
  return true;
}

void QtDesktop::ShowStatusNote(const char* text) {
  if (detailSink) detailSink(FromScript(text));
}

void QtDesktop::ShowScriptStatus(const char* text) {
  if (scriptStatusSink) scriptStatusSink(FromScript(text));
}

void QtDesktop::MoveWindow(WindowHandle window, int x, int y, int width, int height) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  widget->setGeometry(x, y, qMax(0, width), qMax(0, height));
  widget->raise();
}

}  // namespace korvanel
