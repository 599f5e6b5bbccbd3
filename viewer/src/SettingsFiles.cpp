#include "viewer/SettingsFiles.h"

#include <QApplication>
#include <QFileInfo>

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
  state.ImagePath = paths.imagePath.toStdString();
  const config::ConfigurationResult result =
      config::ReadConfigurationFile(paths.configurationFile.toStdString(), {state.ImagePath, true});
  state.ImagePath = result.settings.imagePath;
  window.Document().SetCapacity(result.settings.records);
  window.SetSnapshotButtonShown(result.settings.snapshotButtonShown);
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
    if (!required) return;  // limits are optional beside the program
    report = document::FromUtf8(result.error);
  } else if (!result.faults.empty()) {
    report = "These lines of " + path + " were left out:\n" +
             document::FromUtf8(config::DescribeFaults(path.toStdString(), result.faults));
  }
  window.Document().SetLimits(std::move(result.limits));
  if (!report.isEmpty()) {
    window.Dialogs().ShowMessage(nullptr, report, QApplication::applicationName(),
                                 MessageIcon::None);
  }
}

void ReadChannels(MainWindow& window, const QString& path, bool required) {
  channels::ChannelsLoad load;
  QString report;
  if (QFileInfo::exists(path) || required) {
    load = channels::ReadChannelsFile(path.toStdString());
    if (!load.error.empty()) {
      report = document::FromUtf8(load.error);
    } else if (!load.faults.empty()) {
      report = "These channels of " + path + " were left out:\n" +
               document::FromUtf8(channels::DescribeFaults(path.toStdString(), load.faults));
    }
  }
  window.Document().SetChannels(std::move(load.set), path.toStdString());
  if (!report.isEmpty()) {
    window.Dialogs().ShowMessage(nullptr, report, QApplication::applicationName(),
                                 MessageIcon::None);
  }
}

}  // namespace viewer
