#pragma once

#include <QString>

class QWidget;

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class MainWindow;
class Prompts;

// Start-up: ImagePath becomes the program's folder (or the user's pictures folder when that
// cannot be written), then the conf.ini found first (FindStartupPaths) may change it, set the
// table size and hide the snapshot button. A faulty file is reported before the window is shown.
// Returns the conf.ini looked for (limits.ini is read beside it).
QString ReadConfiguration(MainWindow& window, const QString& programFolder);

// Limits from a file (limits.ini beside conf.ini, or --limits FILE) for the window's log set; its
// sections may name the document's computed channels, read before.
// Faulty lines are reported with their numbers and left out; a missing file is reported only
// when required.
void ReadLimits(MainWindow& window, const QString& path, bool required);

// Computed channels from a file (channels.ini beside conf.ini, or --channels FILE) for the
// window's log set; new channels are saved to the same file. Faulty definitions are reported
// with their line and column and left out; a missing file is reported only when required.
void ReadChannels(MainWindow& window, const QString& path, bool required);

// When the channels file in use cannot take a new channel (the folder of an installed viewer is
// read-only): says so and offers a save dialog for another file, which gets every channel and is
// the one in use from then on. False when the user declines or that file cannot be written.
bool SaveChannelsInAnotherFile(document::LogDocument& document, Prompts& prompts, QWidget* parent);

}  // namespace viewer
