// The desktop of the Qt program: message boxes, file dialogs, repainting,
// pages and tabs, and the widgets of script-made controls behind handles.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "host/desktop.h"

namespace korvanel {

class QtDesktop : public Desktop {
 public:
  QtDesktop() = default;
  ~QtDesktop() override = default;

  // Handles for widgets: a widget keeps its handle while it lives; a handle of a
  // widget that is gone is ignored by every operation.
  WindowHandle Register(QWidget* widget);
  QWidget* WidgetOf(WindowHandle window) const;
  WindowHandle HandleOf(const QWidget* widget) const;

  // The top-level window and the client widget its children are placed in.
  void SetMainWindow(QWidget* window, QWidget* client);

  void ShowMessage(const char* text, const char* caption) override;
  bool ChooseOpenFile(char* path, int capacity) override;
  bool ChooseSaveFile(char* path, int capacity) override;
  // File > Open Layout Folder...: a folder dialog.
  bool ChooseFolder(char* path, int capacity) override;
  bool ChooseFile(bool save, const FileDialogText& text, char* path, int capacity) override;
  // The decimal mark of the user's QLocale.
  char DecimalMark() override;
  void Invalidate(WindowHandle window, bool erase) override;
  WindowHandle MainWindow() override { return mainHandle; }
  void GrowMainWindow() override;
  void ShowWindow(WindowHandle window, bool visible) override;
  WindowHandle CreateControl(ControlKind kind, WindowHandle parent, int x, int y, int width,
                             int height, int id, const char* text) override;
  void DestroyControl(WindowHandle control) override;
  bool SetControlText(WindowHandle control, const char* text) override;
  int GetControlText(WindowHandle control, char* text, int capacity) override;
  void SetCheck(WindowHandle control, int state) override;
  int GetCheck(WindowHandle control) override;
  int AddComboItem(WindowHandle control, const char* text) override;
  int GetComboSelection(WindowHandle control) override;
  bool SetComboSelection(WindowHandle control, int position) override;
  WindowHandle CreatePageWindow(WindowHandle parent, int templateId) override;
  bool InsertTab(WindowHandle tabControl, const char* caption) override;
  bool SetTabCaption(WindowHandle tabControl, int index, const char* caption) override;
  bool SelectTab(WindowHandle tabControl, int index) override;
  void ShowStatusNote(const char* text) override;
  // A script's status line goes where the main window puts it.
  void ShowScriptStatus(const char* text) override;
  void SetScriptStatusSink(std::function<void(const QString&)> sink) { scriptStatusSink = std::move(sink); }
  void MoveWindow(WindowHandle window, int x, int y, int width, int height) override;
  bool ReadClipboardText(std::string& text) override;
  void WriteClipboardText(const std::string& text) override;
  void WriteClipboardTable(const std::string& text, const std::string& html) override;

  bool IsPage(const QWidget* widget) const;

  // Unsaved changes, status detail and settings (see the Desktop interface).
  SaveQuestionAnswer AskSaveChanges(const char* question) override;
  // The status bar's detail, and a box whose informative text says why.
  void ShowFailure(const char* message, const char* detail) override;
  void ShowStatusDetail(const char* text) override;
  // Settings live in the user's "korvanel" INI file (QSettings).
  bool ReadSetting(const char* key, std::string& value) override;
  void WriteSetting(const char* key, const std::string& value) override;
  // Where status details go, and who hears that something was repainted (the
  // main window, which then brings its title and status bar up to date).
  void SetStatusDetailSink(std::function<void(const QString&)> sink) { detailSink = std::move(sink); }
  void SetRepaintListener(std::function<void()> listener) { repaintListener = std::move(listener); }
  // Script problems as they are found, and every message box's text as it is
  // shown (the script console shows both).
  void ShowScriptProblem(const char* line) override;
  void SetScriptProblemSink(std::function<void(const QString&)> sink) { problemSink = std::move(sink); }
  void SetMessageSink(std::function<void(const QString&)> sink) { messageSink = std::move(sink); }

  // A message box as the program shows them: titled "Korvanel" when no other
  // caption is given, wide enough for its title, without minimise and
  // maximise buttons.
  static void PrepareBox(QMessageBox& box);

 protected:
  // The file dialog; overridden by tests. Returns an empty text when cancelled.
  virtual QString RunFileDialog(bool save, const QString& initialName);
  // The folder dialog, starting in `initialFolder`; overridden by tests. An
  // empty text when cancelled.
  virtual QString RunFolderDialog(const QString& initialFolder);
  // The title and filters of the dialog being asked for, when it has its own
  // (empty otherwise: an image's dialog).
  QString dialogTitle, dialogFilters;
  // Runs a prepared box modally and returns the button that closed it.
  virtual QMessageBox::StandardButton RunBox(QMessageBox& box);

 private:
  bool ChooseFile(bool save, char* path, int capacity);
  QWidget* ParentFor(WindowHandle parent) const;

  std::unordered_map<std::uintptr_t, QPointer<QWidget>> widgets;
  std::unordered_set<const QWidget*> pages;
  std::uintptr_t nextHandle = 1;
  WindowHandle mainHandle = WindowHandle::None;
  QPointer<QWidget> client;
  std::function<void(const QString&)> detailSink;
  std::function<void()> repaintListener;
  std::function<void(const QString&)> problemSink;
  std::function<void(const QString&)> messageSink;
  std::function<void(const QString&)> scriptStatusSink;
  QObject guard;  // context of the widgets' destroyed connections; goes first
};

}  // namespace korvanel
