#pragma once

#include <QStringList>
#include <QtGlobal>
#include <string>
#include <vector>

namespace viewer {

// The files of a log set as Follow Logs last saw them: whether each exists and its size.
class FollowedFiles {
 public:
  struct Change {
    bool grown = false;  // a file grew or appeared
    QStringList lost;    // "<path> disappeared", "<path> shrank"
  };

  // Remembers the real-time logs of the file list and their siblings as they are now.
  void Remember(const std::vector<std::string>& fileList);
  // Looks at the files again and remembers what it found.
  Change Check();

 private:
  struct File {
    std::string path;
    bool exists;
    qint64 size;
  };
  std::vector<File> files_;
};

}  // namespace viewer
