/*
 * Creates the three controls of one catalogue field: its selector, value box and unit label. Each
 * is named from its array and index through ControlName and recorded in WindowControls at that
 * index. Selectors join the shared group with the index as their button id.
 */
#include "Controls.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "telemetry/FieldCatalogue.h"
#include "viewer/WindowControls.h"

namespace viewer {

QRadioButton* MakeSelector(QWidget* parent, int index, WindowControls& controls) {
  // Captions are decoded as UTF-8, while units below are decoded as Latin-1.
  auto* selector = new QRadioButton(
      QString::fromUtf8(telemetry::FieldCatalogue::Caption(index).data(),
                        static_cast<int>(telemetry::FieldCatalogue::Caption(index).size())),
      parent);
  selector->setObjectName(ControlName("Option1", index));
  // The button id equals the catalogue index, so the group's id-based signals name the field
  // directly.
  controls.selectorGroup->addButton(selector, index);
  controls.selectors[index] = selector;
  return selector;
}

QLineEdit* MakeValueBox(QWidget* parent, int index, WindowControls& controls) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(ControlName("Text1", index));
  box->setReadOnly(true);
  // A thin border, no padding and a narrow face, so that values like 435.0119 fit the box.
  box->setStyleSheet("QLineEdit { border: 1px solid #a0a0a0; padding: 0px 1px; }");
  QFont narrow = box->font();
  narrow.setFamilies({"Liberation Sans Narrow", "Liberation Sans", "DejaVu Sans"});
  box->setFont(narrow);
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, QColor(240, 240, 240));
  box->setPalette(palette);
  controls.valueBoxes[index] = box;
  return box;
}

QLabel* MakeUnitLabel(QWidget* parent, int index, WindowControls& controls) {
  const std::string_view unit = telemetry::FieldCatalogue::Unit(index);
  auto* label = new QLabel(QString::fromLatin1(unit.data(), static_cast<int>(unit.size())), parent);
  label->setObjectName(ControlName("Label2", index));
  controls.unitLabels[index] = label;
  return label;
}

}  // namespace viewer
