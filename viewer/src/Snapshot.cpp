#include "viewer/Snapshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>

#include "config/SnapshotName.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"
#include "viewer/Startup.h"
#include "viewer/TextConversion.h"

namespace viewer {
namespace {

constexpr char kConverter[] = "nconvert";

}  // namespace

QStringList ConverterArguments(const QString& snapshotName) {
  return {"-out",    "png", "-transpcolor", "240", "240",       "240",
          "-colors", "256", "-quiet",       "-D",  snapshotName};
}

void SaveSnapshot(MainWindow& window, Prompts& prompts) {
  WindowControls& controls = window.Controls();
  controls.barToggle->hide();
  controls.snapshotButton->hide();
  QApplication::processEvents();  // let the window repaint without the two controls
  const QImage picture = GrabClientArea(window).toImage();

  const QString name =
      FromUtf8(config::SnapshotName(window.State().ImagePath, window.Store().CurrentLogPath));
  const bool saved = picture.save(name, "BMP");
  controls.barToggle->show();
  controls.snapshotButton->show();
  if (!saved) {
    controls.statusLine->setText(name + " could not be saved");
    prompts.ShowMessage(&window, "The snapshot could not be written to " + name,
                        QApplication::applicationName(), MessageIcon::Information);
    return;
  }
  controls.statusLine->setText(name + " saved");

  const QString converter = QStandardPaths::findExecutable(kConverter);
  if (converter.isEmpty() || !QProcess::startDetached(converter, ConverterArguments(name))) {
    prompts.ShowMessage(&window, "nconvert.exe not found", "Error", MessageIcon::Information);
    return;
  }
  controls.statusLine->setText(name + " converted and saved");
}

}  // namespace viewer
