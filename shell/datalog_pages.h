// The "Datalogging" and "Digital Dash" pages: the open log as a table and a
// time plot, the overlay's choices, the replay; the current sample's values
// as large readouts; and the dialogs of the column mapping and the fuel correction.
#pragma once

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QWidget>

#include "table/datalog.h"
#include "table/hex_table.h"
#include "table/log_cells.h"

namespace korvanel {

// The log's samples as rows and its columns as columns, read straight from
// the log: a long log costs nothing until its rows are shown.
class LogTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;
  void Reload();  // after a log was opened or closed
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
};

// A column of the log against time (or the sample number), with the replay's
// current sample as a line; a click moves the replay there.
class LogTimePlot : public QWidget {
  Q_OBJECT
 public:
  explicit LogTimePlot(QWidget* parent = nullptr);
  void SetColumn(int column);
  int Column() const { return column; }
 Q_SIGNALS:
  void sampleChosen(qint64 sample);

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  qint64 SampleAt(int x) const;
  int column = -1;
};

class DatalogPage : public QWidget {
  Q_OBJECT
 public:
  explicit DatalogPage(QWidget* parent = nullptr);
  // Everything shown again after a log was opened, closed or remapped.
  void Reload();
  // The replay moved: the slider, the table's current row, the plot.
  void ShowCurrent();
  QSlider* slider() const { return replaySlider; }
  QPushButton* playButton() const { return play; }
  QComboBox* overlayChoice() const { return overlay; }
  QTableView* table() const { return view; }
  LogTimePlot* plot() const { return timePlot; }

 Q_SIGNALS:
  void openRequested();
  void mappingRequested();
  void currentChanged();

 private:
  void ApplyOverlay();
  void StepBy(qint64 samples);
  void Tick();

  QLabel* summary;
  QComboBox* overlay;
  QComboBox* meanColumn;
  QComboBox* style;
  QCheckBox* trace;
  QComboBox* plotColumn;
  QTableView* view;
  LogTableModel* model;
  LogTimePlot* timePlot;
  QSlider* replaySlider;
  QPushButton* play;
  QLabel* position;
  QTimer timer;
  qint64 playStartSample = 0;
  QElapsedTimer clock;
};

// One large readout per channel; "-" for a channel the log does not have.
class DigitalDashPage : public QWidget {
  Q_OBJECT
 public:
  explicit DigitalDashPage(QWidget* parent = nullptr);
  void ShowCurrent();
  QLabel* readout(LogChannel channel) const { return values[static_cast<int>(channel)]; }

 private:
  QLabel* values[kLogChannelCount] = {};
  QLabel* caption;
};

// Which column is which channel, and the units: shown after a log is opened,
// for the user to confirm.
class LogMappingDialog : public QDialog {
  Q_OBJECT
 public:
  LogMappingDialog(const Datalog& log, QWidget* parent = nullptr);
  LogMapping Chosen() const;
  QComboBox* columnChoice(LogChannel channel) const { return columns[static_cast<int>(channel)]; }

 private:
  LogMapping start;
  QComboBox* columns[kLogChannelCount] = {};
  QComboBox* pressureUnit;
  QComboBox* mixtureUnit;
  QDoubleSpinBox* stoichiometric;
};

// Tools > Correct Fuel From Log...: the settings, the preview over the map
// (kept up to date as they change), the counts, and Apply.
class FuelCorrectionDialog : public QDialog {
  Q_OBJECT
 public:
  FuelCorrectionDialog(TableNumber number, QWidget* parent = nullptr);
  ~FuelCorrectionDialog() override;
  QLabel* report() const { return counts; }
  QPushButton* applyButton() const { return apply; }
  QDoubleSpinBox* targetBox() const { return target; }
  int changed() const { return cellsChanged; }

 Q_SIGNALS:
  void tableChosen(int number);

 private:
  void UpdatePreview();
  void Apply();
  TableNumber Chosen() const;

  QComboBox* table;
  QDoubleSpinBox* target;
  QLineEdit* targetFile;
  QSpinBox* minSamples;
  QDoubleSpinBox* limit;
  QDoubleSpinBox* throttleRate;
  QDoubleSpinBox* coolant;
  QDoubleSpinBox* sensorLow;
  QDoubleSpinBox* sensorHigh;
  QLabel* counts;
  QPushButton* apply;
  CorrectionSettings settings;
  CorrectionResult result;
  bool ready = false;
  int cellsChanged = -1;
};

}  // namespace korvanel
