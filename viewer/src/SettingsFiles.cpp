/*
 * Loads the configuration, limits and channels files into the main window's document, and saves
 * the channels under a new name when their file cannot be written. Each reader applies what it got
 * to the document before showing any report in a message box. ReadLimits takes the channel names
 * from the document, so it sees only the channels already loaded.
 */
#include "viewer/SettingsFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QSaveFile>

#include "channels/ChannelsFile.h"
#include "config/Configuration.h"
#include "config/Limits.h"
#include "document/InstalledPaths.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "viewer/MainWindow.h"
#include "viewer/Prompts.h"

namespace viewer {

QString ReadConfiguration(MainWindow& window, const QString& programFolder) {
  const document::StartupPaths paths = document::FindStartupPaths(programFolder);
  ViewerState& state = window.State();
  // The image path found at startup is the default handed to the reader, and the result's path
  // replaces it either way.
  state.ImagePath = paths.imagePath.toStdString();
  const config::ConfigurationResult result =
      config::ReadConfigurationFile(paths.configurationFile.toStdString(), {state.ImagePath, true});
  state.ImagePath = result.settings.imagePath;
  window.Document().SetCapacity(result.settings.records);
  window.SetSnapshotButtonShown(result.settings.snapshotButtonShown);
  // The settings in result are applied before any error is shown, and the box has no parent
  // window.
  if (!result.error.empty()) {
    window.Dialogs().ShowMessage(nullptr, QString::fromStdString(result.error),
                                 QApplication::applicationName(), MessageIcon::None);
  }
  return paths.configurationFile;
}

void ReadLimits(MainWindow& window, const QString& path, bool required) {
  std::vector<std::string> channelNames;
  for (const channels::Channel& channel : window.Document().Channels().Channels()) {
    channelNames.push_back(channel.definition.name);
  }
  config::LimitsResult result = config::ReadLimitsFile(path.toStdString(), channelNames);
  QString report;
  if (!result.error.empty()) {
    // A limits file that is optional and cannot be read leaves the document's limits as they were.
    if (!required) return;  // limits are optional beside the program
    report = document::FromUtf8(result.error);
  } else if (!result.faults.empty()) {
    report = "These lines of " + document::Escaped(path) + " were left out:\n" +
             document::FromUtf8(config::DescribeFaults(path.toStdString(), result.faults));
  }
  // Lines with faults are left out and the rest are applied.
  window.Document().SetLimits(std::move(result.limits));
  if (!report.isEmpty()) {
    window.Dialogs().ShowMessage(nullptr, report, QApplication::applicationName(),
                                 MessageIcon::None);
  }
}

void ReadChannels(MainWindow& window, const QString& path, bool required) {
  channels::ChannelsLoad load;
  QString report;
  // An optional channels file that does not exist is not read; the document then gets load's
  // default-constructed set together with this path.
  if (QFileInfo::exists(path) || required) {
    load = channels::ReadChannelsFile(path.toStdString());
    if (!load.error.empty()) {
      report = document::FromUtf8(load.error);
    } else if (!load.faults.empty()) {
      report = "These channels of " + document::Escaped(path) + " were left out:\n" +
               document::FromUtf8(channels::DescribeFaults(path.toStdString(), load.faults));
    }
  }
  window.Document().SetChannels(std::move(load.set), path.toStdString());
  if (!report.isEmpty()) {
    window.Dialogs().ShowMessage(nullptr, report, QApplication::applicationName(),
                                 MessageIcon::None);
  }
}

bool SaveChannelsInAnotherFile(document::LogDocument& document, Prompts& prompts, QWidget* parent) {
  const QString title = QApplication::applicationName();
  prompts.ShowMessage(parent,
                      "The channel could not be saved in " +
                          document::Escaped(document::FromUtf8(document.ChannelsPath())) +
                          ": that file cannot be written. Choose another channels file: it "
                          "will hold every channel and take the new ones.",
                      title, MessageIcon::Information);
  const QString path = WithDefaultSuffix(
      prompts.ChooseSaveFile(parent, "Save Channels As", {"Channels files (*.ini)"}, nullptr),
      "ini");
  // An empty path, as from a cancelled dialog, returns false with nothing written.
  if (path.isEmpty()) return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any existing file untouched.
  QSaveFile file(path);
  // Every channel definition is written, not only the new ones.
  const QByteArray text =
      QByteArray::fromStdString(channels::FormatChannelsFile(document.Channels().Definitions()));
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    prompts.ShowMessage(
        parent, "The channels could not be written to " + document::Escaped(path) + " either.",
        title, MessageIcon::Information);
    return false;
  }
  // The document's channels path changes only after the commit succeeds.
  document.SetChannelsPath(path.toStdString());
  return true;
}

}  // namespace viewer
