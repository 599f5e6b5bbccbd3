#include "document/InstalledPaths.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "config/Locations.h"
#include "document/TextConversion.h"

namespace document {

StartupPaths FindStartupPaths(const QString& programFolder) {
  // The program's folder, the user's then the system's configuration folders, then the default
  // installed beside the program's data (found relative to the program too, for a moved install).
  std::vector<std::string> folders = {programFolder.toStdString()};
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
    folders.push_back((folder + "/quolar-viewer").toStdString());
  }
  folders.push_back((programFolder + "/../share/quolar-viewer").toStdString());
  for (const QString& folder :
       QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation)) {
    folders.push_back((folder + "/quolar-viewer").toStdString());
  }
  const auto isFile = [](const std::string& path) { return QFileInfo(FromUtf8(path)).isFile(); };

  return {FromUtf8(config::ConfigurationFilePath(folders, isFile)),
          FromUtf8(config::DefaultImagePath(
              programFolder.toStdString(), QFileInfo(programFolder).isWritable(),
              QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString()))};
}

}  // namespace document
