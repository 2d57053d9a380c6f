// The value editor: a line edit over a cell that hands its text to the core.
#include "shell/value_editor.h"

#include <QKeyEvent>

#include "app/cell_editing.h"

namespace korvanel {

// Runs one short edit over a table cell: Open places the editor and fills it, each text change
// re-colours it through ShowFault, and Enter stores the text by way of SetSelectedValue. Storing,
// Escape and loss of focus all end in Finish, whose close also deletes the object.
ValueEditor::ValueEditor(HexTable& table, QWidget* parent) : QLineEdit(parent), model(table) {
  setObjectName(QStringLiteral("valueEditor"));
  setFrame(true);
  setAttribute(Qt::WA_DeleteOnClose);
  connect(this, &QLineEdit::textChanged, this, &ValueEditor::ShowFault);
}

ValueEditor* ValueEditor::Open(HexTable& table, QWidget* tableWindow, const QString& text,
                               bool selectAll) {
  CellPlace place;
  if (!ValueEditorPlace(table, place)) return nullptr;
  auto* editor = new ValueEditor(table, tableWindow);
  editor->setGeometry(place.x, place.y, place.width, place.height);
  editor->setText(text);
  if (selectAll) editor->selectAll();
  // setText signals only a real change, so an empty starting text would otherwise go unchecked.
  editor->ShowFault();
  editor->show();
  editor->setFocus();
  return editor;
}

void ValueEditor::ShowFault() {
  // The UTF-8 bytes are a temporary that lives just until this call returns.
  fault = !IsValueTextAcceptable(text().toUtf8().constData());
  QPalette colours = palette();
  colours.setColor(QPalette::Text, fault ? QColor(220, 0, 0) : QColor(0, 0, 0));
  setPalette(colours);
}

void ValueEditor::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A number sets the cells and closes; anything else stays, in red.
      if (SetSelectedValue(model, text().toUtf8().constData())) {
        MoveAfterEntry(model);
        Finish();
      } else {
        ShowFault();
      }
      return;
    case Qt::Key_Escape:
      Finish();
      return;
    default:
      QLineEdit::keyPressEvent(event);
  }
}

void ValueEditor::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Finish();  // clicking elsewhere cancels
}

void ValueEditor::Finish() {
  if (finished) return;
  // Set before hide and setFocus, because either can take the focus away and re-enter Finish
  // through focusOutEvent.
  finished = true;
  QWidget* table = parentWidget();
  hide();
  if (table) table->setFocus();
  close();
}

}  // namespace korvanel
