#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace viewer {

enum class MessageIcon { None, Information };

struct FileChoice {
  enum class Outcome { Chosen, Cancelled, TooMany, Failed };
  Outcome outcome = Outcome::Cancelled;
  std::vector<std::string> paths;
};

// The one way the window asks the user anything: message boxes and the open-file dialog.
// Tests script the answers; the program shows real dialogs.
class Prompts {
 public:
  virtual ~Prompts() = default;
  virtual void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                           MessageIcon icon) = 0;
  // Real-time logs to read; the dialog starts in startFolder, or where it likes when empty.
  virtual FileChoice ChooseLogFiles(QWidget* parent, const QString& startFolder) = 0;
  // A file to save into; empty when cancelled. chosenFilter receives the filter's position.
  virtual QString ChooseSaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                                 int* chosenFilter) = 0;
  // One existing file to read; empty when cancelled.
  virtual QString ChooseOpenFile(QWidget* parent, const QString& title,
                                 const QStringList& filters) = 0;
  // Folders to read; empty when cancelled.
  virtual QStringList ChooseFolders(QWidget* parent, const QString& title) = 0;
  // A line of text, starting from text; nothing when cancelled.
  virtual std::optional<QString> AskText(QWidget* parent, const QString& title,
                                         const QString& label, const QString& text) = 0;
};

// Real modal message boxes and the open-file dialog with its two filters.
class DialogPrompts : public Prompts {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                   MessageIcon icon) override;
  FileChoice ChooseLogFiles(QWidget* parent, const QString& startFolder) override;
  QString ChooseSaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                         int* chosenFilter) override;
  QString ChooseOpenFile(QWidget* parent, const QString& title,
                         const QStringList& filters) override;
  QStringList ChooseFolders(QWidget* parent, const QString& title) override;
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
};

// For unattended runs: messages go to standard error as if OK were clicked; no file is chosen.
class ConsolePrompts : public Prompts {
 public:
  void ShowMessage(QWidget* parent, const QString& text, const QString& title,
                   MessageIcon icon) override;
  FileChoice ChooseLogFiles(QWidget* parent, const QString& startFolder) override;
  QString ChooseSaveFile(QWidget* parent, const QString& title, const QStringList& filters,
                         int* chosenFilter) override;
  QString ChooseOpenFile(QWidget* parent, const QString& title,
                         const QStringList& filters) override;
  QStringList ChooseFolders(QWidget* parent, const QString& title) override;
  std::optional<QString> AskText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text) override;
};

// Whether the chosen files fit the dialog's 2048-character result: the folder and the names,
// each followed by one NUL, and a final NUL (a single file: its full path and a NUL).
bool FitsDialogResult(const QStringList& paths);

// A file name chosen to save to, with the filter's extension where the user typed none.
QString WithDefaultSuffix(const QString& path, const char* suffix);

inline constexpr char kTooManyFiles[] = "Es wurden zu viele Dateien ausgewählt!";

}  // namespace viewer
