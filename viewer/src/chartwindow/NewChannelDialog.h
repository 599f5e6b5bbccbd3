#pragma once

#include <QDialog>

#include "channels/ChannelSet.h"

namespace document {
class LogDocument;
}  // namespace document

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace viewer {

// "New Channel...": a name, a unit and an expression, checked as they are typed against the
// channels defined so far; OK only for a sound definition. Shown without a modal loop of its own
// (open()), so that the window stays responsive and tests can fill it in.
class NewChannelDialog : public QDialog {
  Q_OBJECT

 public:
  NewChannelDialog(const channels::ChannelSet& defined, QWidget* parent);

  channels::ChannelDefinition Definition() const;
  // What the check says now: the fault and its column, or the channel's log and unit.
  QString CheckText() const;

 private:
  void Check();

  const channels::ChannelSet& defined_;
  QLineEdit* name_;
  QLineEdit* unit_;
  QLineEdit* expression_;
  QLabel* check_;
  QDialogButtonBox* buttons_;
};

// What a check of a definition says, in one line a fault: "Expression, column 12: unknown name
// PanelVolt", or "Reads the real-time log; unit mW".
QString DescribeCheck(const channels::ChannelCheck& check,
                      const channels::ChannelDefinition& definition);

// Adds a definition at the end of a channels file, made when there is none; the file's other
// lines stay as they are. False when it cannot be written.
bool AppendToChannelsFile(const QString& path, const channels::ChannelDefinition& definition);

class Prompts;

// A new channel joins the document's set and is appended to its channels file (or, when that
// cannot be written, to another file the user chooses); what goes wrong is said. False when the
// definition is refused.
bool KeepNewChannel(document::LogDocument& document, const channels::ChannelDefinition& definition,
                    Prompts& prompts, QWidget* parent);

}  // namespace viewer
