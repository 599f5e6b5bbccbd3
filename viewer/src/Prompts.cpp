#include "viewer/Prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

namespace viewer {
namespace {

constexpr int kDialogResultCharacters = 2048;

// The open-file dialog for logs. The chosen logs need not exist: a typed name of a missing file
// is taken as it stands (its readers then say that it holds no telemetry).
class LogFileDialog : public QFileDialog {
 public:
  explicit LogFileDialog(QWidget* parent) : QFileDialog(parent) {
    // Qt's own dialog: a platform's refuses names of files that do not exist.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // AnyFile keeps Open enabled for the name of a missing file (ExistingFiles would not, and
    // would refuse it); its views still let several files be chosen.
    setFileMode(QFileDialog::AnyFile);
    for (const char* name : {"listView", "treeView"}) {
      if (auto* view = findChild<QAbstractItemView*>(name)) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
      }
    }
    setAcceptMode(QFileDialog::AcceptOpen);
  }

  // Names in quotes ("a_rt.log" "b_rt.log", as the dialog writes a choice of several, or as
  // typed) are read from the name box, since the dialog leaves out the missing ones when others
  // exist; otherwise the dialog's own choice.
  QStringList ChosenFiles() const {
    const auto* nameBox = findChild<QLineEdit*>("fileNameEdit");
    if (nameBox == nullptr || !nameBox->text().contains('"')) return selectedFiles();
    QStringList files;
    const QStringList parts = nameBox->text().split('"');
    for (qsizetype i = 1; i < parts.size(); i += 2) files << directory().absoluteFilePath(parts[i]);
    return files;
  }
};

}  // namespace

bool FitsDialogResult(const QStringList& paths) {
  if (paths.isEmpty()) return true;
  if (paths.size() == 1) return paths.front().size() + 1 <= kDialogResultCharacters;
  qsizetype length = QFileInfo(paths.front()).absolutePath().size() + 1;
  for (const QString& path : paths) length += QFileInfo(path).fileName().size() + 1;
  return length + 1 <= kDialogResultCharacters;
}

void DialogPrompts::ShowMessage(QWidget* parent, const QString& text, const QString& title,
                                MessageIcon icon) {
  QMessageBox box(icon == MessageIcon::Information ? QMessageBox::Information : QMessageBox::NoIcon,
                  title, text, QMessageBox::Ok, parent);
  box.exec();
}

FileChoice DialogPrompts::ChooseLogFiles(QWidget* parent, const QString& startFolder) {
  LogFileDialog dialog(parent);
  if (!startFolder.isEmpty()) dialog.setDirectory(startFolder);
  // The first filter really filters on *rt*.log; "All Files" shows everything.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilters({"Dashboard RT Log Files (*.log) (*rt*.log)", "All Files (*.*) (*)"});
  if (dialog.exec() != QDialog::Accepted) return {FileChoice::Outcome::Cancelled, {}};
  const QStringList files = dialog.ChosenFiles();
  if (files.isEmpty()) return {FileChoice::Outcome::Failed, {}};
  if (!FitsDialogResult(files)) return {FileChoice::Outcome::TooMany, {}};
  FileChoice choice{FileChoice::Outcome::Chosen, {}};
  for (const QString& file : files) choice.paths.push_back(file.toStdString());
  return choice;
}

QString DialogPrompts::ChooseSaveFile(QWidget* parent, const QString& title,
                                      const QStringList& filters, int* chosenFilter) {
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  if (chosenFilter != nullptr)
    *chosenFilter = static_cast<int>(filters.indexOf(dialog.selectedNameFilter()));
  return dialog.selectedFiles().front();
}

QString DialogPrompts::ChooseOpenFile(QWidget* parent, const QString& title,
                                      const QStringList& filters) {
  return QFileDialog::getOpenFileName(parent, title, QString(), filters.join(";;"));
}

QStringList DialogPrompts::ChooseFolders(QWidget* parent, const QString& title) {
  // Several folders at once: the non-native dialog lets its lists select more than one (Ctrl and
  // Shift with a click), or takes several quoted names. Where the platform has a dialog of its
  // own, Qt makes the lists only when the dialog is shown, so they are set once it is.
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::FileName, "Folders:");
  QTimer::singleShot(0, &dialog, [&dialog] {
    for (const char* name : {"listView", "treeView"}) {  // the folder's lists, not its sidebar
      if (auto* view = dialog.findChild<QAbstractItemView*>(name)) {
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
      }
    }
  });
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

std::optional<QString> DialogPrompts::AskText(QWidget* parent, const QString& title,
                                              const QString& label, const QString& text) {
  bool ok = false;
  const QString answer = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
  return ok ? std::optional(answer) : std::nullopt;
}

QStringList ConsolePrompts::ChooseFolders(QWidget* /*parent*/, const QString& /*title*/) {
  return {};
}

std::optional<QString> ConsolePrompts::AskText(QWidget* /*parent*/, const QString& /*title*/,
                                               const QString& /*label*/, const QString& /*text*/) {
  return std::nullopt;
}

QString ConsolePrompts::ChooseOpenFile(QWidget* /*parent*/, const QString& /*title*/,
                                       const QStringList& /*filters*/) {
  return {};
}

QString ConsolePrompts::ChooseSaveFile(QWidget* /*parent*/, const QString& /*title*/,
                                       const QStringList& /*filters*/, int* /*chosenFilter*/) {
  return {};
}

void ConsolePrompts::ShowMessage(QWidget* /*parent*/, const QString& text, const QString& title,
                                 MessageIcon /*icon*/) {
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(title), qUtf8Printable(text));
}

FileChoice ConsolePrompts::ChooseLogFiles(QWidget* /*parent*/, const QString& /*startFolder*/) {
  return {FileChoice::Outcome::Cancelled, {}};
}

QString WithDefaultSuffix(const QString& path, const char* suffix) {
  if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + '.' + suffix;
}

}  // namespace viewer
