#pragma once

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <memory>

#include "QtPrinters.h"
#include "ScriptedPrompts.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartInteraction.h"
#include "viewer/MainWindow.h"

// A main window over a fresh store, with scripted prompts. Tests reach its controls the way a
// reader of the window does: by their object names.
class WindowFixture : public ::testing::Test {
 protected:
  std::unique_ptr<telemetry::TelemetryStore> store = std::make_unique<telemetry::TelemetryStore>();
  ScriptedPrompts prompts;
  std::unique_ptr<viewer::MainWindow> window =
      std::make_unique<viewer::MainWindow>(*store, prompts);

  // A new window with other options in place of the fixture's.
  void MakeWindow(viewer::WindowOptions options) {
    window.reset();
    window = std::make_unique<viewer::MainWindow>(*store, prompts, options);
  }

  template <typename Widget = QWidget>
  Widget* Find(const QString& name) const {
    auto* widget = window->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  QLineEdit* ValueBox(int index) const { return Find<QLineEdit>(QString("Text1_%1").arg(index)); }
  QRadioButton* Selector(int index) const {
    return Find<QRadioButton>(QString("Option1_%1").arg(index));
  }
  QScrollBar* Navigator() const { return Find<QScrollBar>("HScroll1"); }
  QCustomPlot* Chart(const char* name = "MSChart1") const { return Find<QCustomPlot>(name); }
  // The readout and export of a chart, which lives beside its plot.
  viewer::ChartInteraction& Interaction(const char* chart = "MSChart1") const {
    return *Chart(chart)->findChild<viewer::ChartInteraction*>();
  }
  QString NavigatorText() const { return Find<QLineEdit>("Text2")->text(); }
  QString StatusLine() const { return Find<QLineEdit>("Text4")->text(); }
  QString RecordTime() const { return Find<QLabel>("Label8")->text(); }
  QString FrameCaption() const { return Find<QGroupBox>("Frame1")->title(); }
  // The colour a value box is drawn in, inside its border and clear of its text.
  QColor Background(int index) const {
    const QImage picture = ValueBox(index)->grab().toImage();
    return picture.pixelColor(2, picture.height() - 3);
  }
};
