#pragma once

#include <QString>

namespace viewer {

// The object name of element index of a control array: "Option1_5", "Text1_5", "Text3_17".
inline QString ControlName(const char* array, int index) {
  return QString("%1_%2").arg(QLatin1String(array)).arg(index);
}

}  // namespace viewer
