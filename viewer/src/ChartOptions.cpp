/*
 * Builds the two checkable chart options and the two out-of-limit step actions, and files them in
 * the View menu. Each option takes its starting state from UserSettings and writes the user's
 * clicks back only when remembered_ is set. Any change of check state, from the user or from
 * SetTimeAxis or SetEclipseShading, emits changed(). The step actions emit outOfLimitStepRequested
 * with +1 or -1.
 */
#include "ChartOptions.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "UserSettings.h"

namespace viewer {
namespace {

// A key that was never stored reads as false, so such an option starts off.
bool Recalled(const char* key) { return UserSettings()->value(key).toBool(); }

void Remember(const char* key, bool on) { UserSettings()->setValue(key, on); }

}  // namespace

ChartOptions::ChartOptions(bool remembered, QObject* parent)
    : QObject(parent), remembered_(remembered) {
  timeAxis_ = MakeOption("Time Axis", "MnuTimeAxis", "charts/timeAxis");
  eclipseShading_ = MakeOption("Eclipse Shading", "MnuEclipseShading", "charts/eclipseShading");
  next_ = new QAction("Next Out-of-Limit Record", this);
  next_->setObjectName("MnuNextOutOfLimit");
  next_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Right));
  previous_ = new QAction("Previous Out-of-Limit Record", this);
  previous_->setObjectName("MnuPreviousOutOfLimit");
  previous_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Left));
  connect(next_, &QAction::triggered, this, [this] { emit outOfLimitStepRequested(1); });
  connect(previous_, &QAction::triggered, this, [this] { emit outOfLimitStepRequested(-1); });
}

QAction* ChartOptions::MakeOption(const QString& text, const char* name, const char* key) {
  auto* action = new QAction(text, this);
  action->setObjectName(name);
  action->setCheckable(true);
  // When not remembered, each option starts unchecked whatever is stored.
  action->setChecked(remembered_ && Recalled(key));
  // toggled fires for user clicks and for setChecked alike, so listeners redraw either way.
  connect(action, &QAction::toggled, this, [this] { emit changed(); });
  // Only the user's choice is kept: an option set for one run (the command line's) is not.
  connect(action, &QAction::triggered, this, [this, key](bool on) {
    // triggered fires only for the user's action and not for setChecked, so the Set methods never
    // change the stored choice. The captured key must outlive the action, which the string
    // literals from the constructor do.
    if (remembered_) Remember(key, on);
  });
  return action;
}

bool ChartOptions::TimeAxis() const { return timeAxis_->isChecked(); }

bool ChartOptions::EclipseShading() const { return eclipseShading_->isChecked(); }

void ChartOptions::SetTimeAxis(bool on) { timeAxis_->setChecked(on); }

void ChartOptions::SetEclipseShading(bool on) { eclipseShading_->setChecked(on); }

// These are the same QAction objects as in View, so checking one in either place shows in both.
QList<QAction*> ChartOptions::ChartActions() const { return {timeAxis_, eclipseShading_}; }

// The caller gets the menu back and may add its own entries after the step actions.
QMenu* ChartOptions::AddMenu(QMenuBar* bar) {
  QMenu* view = bar->addMenu("View");
  view->setObjectName("MnuView");
  view->addActions(ChartActions());
  view->addSeparator();
  view->addAction(next_);
  view->addAction(previous_);
  return view;
}

}  // namespace viewer
