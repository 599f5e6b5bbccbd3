#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <memory>

#include "ScriptedPrompts.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/MainWindow.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/WindowLoadListener.h"

// A main window over a fresh store, with scripted prompts; controls are found by their names.
class WindowFixture : public ::testing::Test {
 protected:
  std::unique_ptr<telemetry::TelemetryStore> store = std::make_unique<telemetry::TelemetryStore>();
  ScriptedPrompts prompts;
  std::unique_ptr<viewer::MainWindow> window =
      std::make_unique<viewer::MainWindow>(*store, prompts);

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
  QString NavigatorText() const { return Find<QLineEdit>("Text2")->text(); }
  QString FrameCaption() const { return Find<QGroupBox>("Frame1")->title(); }
  QColor Background(int index) const { return ValueBox(index)->palette().color(QPalette::Base); }
};
