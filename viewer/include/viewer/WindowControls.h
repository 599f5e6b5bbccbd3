#pragma once

#include <map>

class QButtonGroup;
class QCheckBox;
class QCustomPlot;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTabWidget;
class QTextEdit;

namespace viewer {

// The controls that the window's procedures read and write, keyed as the window names them:
// selectors and value boxes by selector index, message slots by frame number.
struct WindowControls {
  QTabWidget* tabs = nullptr;
  std::map<int, QRadioButton*> selectors;
  QButtonGroup* selectorGroup = nullptr;
  std::map<int, QLineEdit*> valueBoxes;    // 0..68
  std::map<int, QLabel*> unitLabels;       // 0..70
  std::map<int, QTextEdit*> messageSlots;  // 17..23
  QGroupBox* chartFrame = nullptr;
  QCustomPlot* fieldChart = nullptr;
  QCustomPlot* wodChart = nullptr;
  QCustomPlot* hrdChart = nullptr;
  QCheckBox* barToggle = nullptr;
  QLabel* recordTimeLabel = nullptr;
  QLabel* wodCountLine = nullptr;
  QLabel* hrdCountLine = nullptr;
  QPushButton* snapshotButton = nullptr;
  QLineEdit* statusLine = nullptr;
  QLineEdit* navigatorText = nullptr;
  QScrollBar* navigator = nullptr;
};

}  // namespace viewer
