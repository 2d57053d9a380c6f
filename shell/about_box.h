// The About box: the program's picture, its version, a few words on what it
// is for, and a notice that the user accepts or refuses.
#pragma once

#include <QDialog>

namespace korvanel {

class AboutBox : public QDialog {
  Q_OBJECT
 public:
  // Dialog results: "I agree" ends the box with 1; the refusal quits the
  // program at once, ending the box with 3 on the way.
  static constexpr int kAgreed = 1;
  static constexpr int kRefused = 3;

  explicit AboutBox(QWidget* owner);

 public Q_SLOTS:
  // Escape and the close box do not leave the box: only its two buttons do.
  void reject() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;
};

}  // namespace korvanel
