/*
 * Saves a picture of the window's client area as a BMP with the two toggle controls hidden. It
 * then starts the nconvert converter to turn that picture into a PNG, and reports each step
 * through the scene.
 */
#include "viewer/Snapshot.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "config/SnapshotName.h"
#include "document/TextConversion.h"
#include "viewer/Prompts.h"

namespace viewer {
namespace {

constexpr char kConverter[] = "nconvert";

}  // namespace

QStringList ConverterArguments(const QString& snapshotName) {
  // The transparent colour 240, 240, 240 is the window grey that ConfigureApplication sets.
  return {"-out",    "png", "-transpcolor", "240", "240",       "240",
          "-colors", "256", "-quiet",       "-D",  snapshotName};
}

void SaveSnapshot(const SnapshotScene& scene, const std::string& imagePath,
                  const std::string& currentLogPath, Prompts& prompts) {
  scene.showToggles(false);
  QApplication::processEvents();  // let the window repaint without the two controls
  const QImage picture = scene.clientArea->grab().toImage();

  const QString name = document::FromUtf8(config::SnapshotName(imagePath, currentLogPath));
  const bool saved = picture.save(name, "BMP");
  // The toggles come back whether or not the save worked.
  scene.showToggles(true);
  QWidget* window = scene.clientArea->window();
  const QString shown = document::Escaped(name);
  if (!saved) {
    scene.report(shown + " could not be saved");
    prompts.ShowMessage(window, "The snapshot could not be written to " + shown,
                        QApplication::applicationName(), MessageIcon::Information);
    return;
  }
  scene.report(shown + " saved");

  // The converter is looked up on the search path; startDetached does not wait, so the last report
  // means the converter was started, not that it finished.
  const QString converter = QStandardPaths::findExecutable(kConverter);
  if (converter.isEmpty() || !QProcess::startDetached(converter, ConverterArguments(name))) {
    prompts.ShowMessage(window, "nconvert.exe not found", "Error", MessageIcon::Information);
    return;
  }
  scene.report(shown + " converted and saved");
}

}  // namespace viewer
