#pragma once

#include <QGroupBox>

namespace viewer {

// A frame whose inside has its window colour, as the classic frames have: the Fusion style
// shades the inside of a group box a few steps darker than what lies around it.
class FilledGroupBox : public QGroupBox {
 public:
  explicit FilledGroupBox(QWidget* parent) : QGroupBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace viewer
