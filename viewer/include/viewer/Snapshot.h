#pragma once

#include <QString>
#include <QStringList>

namespace viewer {

class MainWindow;
class Prompts;

// The converter's arguments for a snapshot file: a 256-colour PNG in which the window grey is
// transparent. Passed as a list, never through a shell.
QStringList ConverterArguments(const QString& snapshotName);

// Saves the window's client area, without the bar toggle and the snapshot button, as a BMP
// named after the last log, then starts the converter without waiting for it.
void SaveSnapshot(MainWindow& window, Prompts& prompts);

}  // namespace viewer
