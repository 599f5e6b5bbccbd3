#pragma once

#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;

namespace viewer {

// The operator's chart options, "Time Axis" and "Eclipse Shading", both off by default, and the
// "View" menu that holds them beside the moves to out-of-limit records. When remembered, the
// options are kept with QSettings from one run to the next; headless runs take only what they
// are told, so that a scripted picture is the same on every machine.
class ChartOptions : public QObject {
  Q_OBJECT

 public:
  ChartOptions(bool remembered, QObject* parent);

  bool TimeAxis() const;
  bool EclipseShading() const;
  // For this run: what the menus chose is what is remembered.
  void SetTimeAxis(bool on);
  void SetEclipseShading(bool on);

  // The options as the charts' context menus offer them.
  QList<QAction*> ChartActions() const;
  // "View": Time Axis, Eclipse Shading, Next and Previous Out-of-Limit Record; returned so the
  // window can add its own views.
  QMenu* AddMenu(QMenuBar* bar);

 signals:
  void changed();
  // Ctrl+Right (1) or Ctrl+Left (-1).
  void outOfLimitStepRequested(int step);

 private:
  QAction* MakeOption(const QString& text, const char* name, const char* key);

  bool remembered_;
  QAction* timeAxis_;
  QAction* eclipseShading_;
  QAction* next_;
  QAction* previous_;
};

}  // namespace viewer
