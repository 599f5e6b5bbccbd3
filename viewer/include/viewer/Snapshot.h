#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <string>

class QWidget;

namespace viewer {

class Prompts;

// The converter's arguments for a snapshot file: a 256-colour PNG in which the window grey is
// transparent. Passed as a list, never through a shell.
QStringList ConverterArguments(const QString& snapshotName);

// What a snapshot needs of the window: the area to grab as shown, a way to leave the bar toggle
// and the snapshot button out of it, and the status line to report on.
struct SnapshotScene {
  QWidget* clientArea;
  std::function<void(bool shown)> showToggles;
  std::function<void(const QString&)> report;
};

// Saves the client area, without the two toggles, as a BMP named after the last log, then starts
// the converter without waiting for it.
void SaveSnapshot(const SnapshotScene& scene, const std::string& imagePath,
                  const std::string& currentLogPath, Prompts& prompts);

}  // namespace viewer
