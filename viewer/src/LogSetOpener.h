#pragma once

#include <string>
#include <vector>

class QWidget;

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class Prompts;

// "Open Log File": resets the counts, asks for real-time logs, and has the document read each
// with its WOD and HRD siblings. A cancelled dialog reads the last chosen set again. One read at
// a time: the command does nothing while a set is read.
class LogSetOpener {
 public:
  LogSetOpener(document::LogDocument& document, Prompts& prompts, QWidget* window);

  // The menu command, with the open-file dialog.
  void OpenLogSet();
  // The same command with files already chosen (command line, dropped files).
  void OpenChosenFiles(std::vector<std::string> paths);

 private:
  document::LogDocument& document_;
  Prompts& prompts_;
  QWidget* window_;
};

}  // namespace viewer
