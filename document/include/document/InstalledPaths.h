#pragma once

#include <QString>

namespace document {

struct StartupPaths {
  QString configurationFile;  // the conf.ini to read
  QString imagePath;          // ImagePath before conf.ini is read
};

// Where a program in programFolder reads conf.ini and writes snapshots by default: beside the
// program when it runs from a build or an unpacked folder, in the desktop's usual folders when it
// is installed.
StartupPaths FindStartupPaths(const QString& programFolder);

}  // namespace document
