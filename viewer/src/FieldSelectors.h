#pragma once

#include <QObject>

class QButtonGroup;
class QRadioButton;
class QWidget;

namespace viewer {

class SelectorDragSource;

// The field selectors of every page as one exclusive group: after a selection exactly one is
// on, whichever page it stands on.
class FieldSelectors : public QObject {
  Q_OBJECT

 public:
  explicit FieldSelectors(QObject* parent);

  // Selector Option1(index) with its catalogue caption, joined to the group.
  QRadioButton* Make(QWidget* parent, int index);
  // Turns selector index on; every other one goes off.
  void SetOn(int index);
  // Turns off whichever selector other than index is on.
  void TurnOffAllBut(int index);

 signals:
  void clicked(int index);

 private:
  QButtonGroup* group_;
  SelectorDragSource* dragSource_;
};

}  // namespace viewer
