// The small editor over a table's first selected cell: Enter sets every
// selected cell to the number typed (and moves on down from a single cell), Escape (or leaving it) cancels, and text
// that is no number is shown in red and not stored.
#pragma once

#include <QLineEdit>

#include "table/hex_table.h"

namespace korvanel {

class ValueEditor : public QLineEdit {
  Q_OBJECT
 public:
  // Opens over the table's first selected cell inside `tableWindow`, holding
  // `text`, with the keyboard; nullptr when no cell is selected. A typed
  // character stands with the text cursor after it; the cell's own value
  // (`selectAll`) stands selected, so that typing replaces it and the arrows
  // edit it.
  static ValueEditor* Open(HexTable& table, QWidget* tableWindow, const QString& text,
                           bool selectAll = false);
  bool showsFault() const { return fault; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  ValueEditor(HexTable& table, QWidget* parent);
  void ShowFault();
  void Finish();

  HexTable& model;
  bool fault = false;
  bool finished = false;
};

}  // namespace korvanel
