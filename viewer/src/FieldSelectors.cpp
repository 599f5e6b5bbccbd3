/*
 * Keeps every field selector in one QButtonGroup whose button ids are the field indexes, and
 * reports a click as clicked(index). Each selector is also registered with a drag source so it can
 * be dragged by index. SetOn and TurnOffAllBut change the checked state from code; TurnOffAllBut
 * can leave no selector on.
 */
#include "FieldSelectors.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "ControlNames.h"
#include "document/TextConversion.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/chartwindow/FieldDrag.h"

namespace viewer {

FieldSelectors::FieldSelectors(QObject* parent)
    : QObject(parent), group_(new QButtonGroup(this)), dragSource_(new SelectorDragSource(this)) {
  // The id given in Make is the field index, so the signal carries the index directly.
  connect(group_, &QButtonGroup::idClicked, this, &FieldSelectors::clicked);
}

QRadioButton* FieldSelectors::Make(QWidget* parent, int index) {
  auto* selector =
      new QRadioButton(document::FromUtf8(telemetry::FieldCatalogue::Caption(index)), parent);
  selector->setObjectName(ControlName("Option1", index));
  group_->addButton(selector, index);
  dragSource_->Watch(selector, index);  // dragged into the chart window
  return selector;
}

void FieldSelectors::SetOn(int index) {
  // An index with no selector has no button and is ignored.
  if (QAbstractButton* selector = group_->button(index)) selector->setChecked(true);
}

void FieldSelectors::TurnOffAllBut(int index) {
  QAbstractButton* on = group_->checkedButton();
  // Nothing to do when no selector is on or when index is the one that is on.
  if (on == nullptr || group_->id(on) == index) return;
  // An exclusive group keeps one button on; it lets go only while not exclusive.
  group_->setExclusive(false);
  on->setChecked(false);
  // Exclusivity is restored so that user clicks again keep a single selector on; for now, none is
  // on.
  group_->setExclusive(true);
}

}  // namespace viewer
