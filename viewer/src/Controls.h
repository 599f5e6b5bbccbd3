#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace viewer {

struct WindowControls;

inline QString ControlName(const char* array, int index) {
  return QString("%1_%2").arg(QLatin1String(array)).arg(index);
}

// Field selector Option1(index) with its catalogue caption, in the one exclusive group.
QRadioButton* MakeSelector(QWidget* parent, int index, WindowControls& controls);
// Value box Text1(index): read-only, light grey until the first selection.
QLineEdit* MakeValueBox(QWidget* parent, int index, WindowControls& controls);
// Unit label Label2(index) with its catalogue unit text.
QLabel* MakeUnitLabel(QWidget* parent, int index, WindowControls& controls);

}  // namespace viewer
