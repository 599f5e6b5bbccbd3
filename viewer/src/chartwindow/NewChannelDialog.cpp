/*
 * Builds the dialog for a new computed channel and the steps that keep one. Each edit of name,
 * unit or expression reruns the check against the channels already defined, shows the result in
 * green or red, and enables OK only for a sound definition. DescribeCheck turns a check into that
 * text, and AppendToChannelsFile adds one formatted definition to a file. KeepNewChannel adds the
 * definition to the document before saving it, reporting each outcome through the prompts.
 */
#include "NewChannelDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "channels/ChannelsFile.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "telemetry/LogTypes.h"
#include "viewer/Prompts.h"
#include "viewer/SettingsFiles.h"

namespace viewer {
namespace {

QString PartName(channels::ChannelFault::Part part) {
  switch (part) {
    case channels::ChannelFault::Part::Name:
      return "Name";
    case channels::ChannelFault::Part::Unit:
      return "Unit";
    // Any other part is reported as the expression.
    default:
      return "Expression";
  }
}

}  // namespace

QString DescribeCheck(const channels::ChannelCheck& check,
                      const channels::ChannelDefinition& definition) {
  // A sound check names the log the channel reads and its unit, if one was given.
  if (check.Sound()) {
    const QString log = document::FromUtf8(telemetry::LogName(check.log));
    return definition.unit.empty()
               ? QString("Reads the %1 log; no unit").arg(log)
               : QString("Reads the %1 log; unit %2").arg(log, document::FromUtf8(definition.unit));
  }
  QStringList lines;
  for (const channels::ChannelFault& fault : check.faults) {
    // A column of 0 or less is left out, giving just the part, as in "Name:" followed by the
    // fault.
    const QString where = fault.column > 0
                              ? QString("%1, column %2").arg(PartName(fault.part)).arg(fault.column)
                              : PartName(fault.part);
    lines << where + ": " + document::FromUtf8(fault.what);
  }
  return lines.join('\n');
}

NewChannelDialog::NewChannelDialog(const channels::ChannelSet& defined, QWidget* parent)
    : QDialog(parent),
      defined_(defined),
      name_(new QLineEdit(this)),
      unit_(new QLineEdit(this)),
      expression_(new QLineEdit(this)),
      check_(new QLabel(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)) {
  setObjectName("NewChannelDialog");
  setWindowTitle("New Channel");
  name_->setObjectName("ChannelName");
  unit_->setObjectName("ChannelUnit");
  expression_->setObjectName("ChannelExpression");
  expression_->setPlaceholderText("PanelVoltX * PanelCurrentX / 1000");
  expression_->setMinimumWidth(420);
  check_->setObjectName("ChannelCheck");
  check_->setWordWrap(true);
  check_->setTextFormat(Qt::PlainText);

  auto* form = new QFormLayout(this);
  form->addRow("Name:", name_);
  form->addRow("Unit:", unit_);
  form->addRow("Expression:", expression_);
  form->addRow(check_);
  form->addRow(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QLineEdit* edit : {name_, unit_, expression_}) {
    connect(edit, &QLineEdit::textChanged, this, [this] { Check(); });
  }
  // Run once at construction so the label and OK match the empty fields before anything is typed.
  Check();
}

channels::ChannelDefinition NewChannelDialog::Definition() const {
  // Name and unit lose surrounding spaces; the expression is passed on as typed.
  return {name_->text().trimmed().toStdString(), unit_->text().trimmed().toStdString(),
          expression_->text().toStdString()};
}

QString NewChannelDialog::CheckText() const { return check_->text(); }

void NewChannelDialog::Check() {
  const channels::ChannelDefinition definition = Definition();
  const channels::ChannelCheck check = defined_.Check(definition);
  check_->setText(DescribeCheck(check, definition));
  // Faults in red until the definition is sound.
  check_->setStyleSheet(check.Sound() ? "color: rgb(0, 110, 0);" : "color: rgb(190, 0, 0);");
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(check.Sound());
}

bool AppendToChannelsFile(const QString& path, const channels::ChannelDefinition& definition) {
  QFile file(path);
  QByteArray text = QByteArray::fromStdString(channels::FormatChannelsFile({&definition, 1}));
  if (file.exists()) {
    // A blank line after what is there, which may lack its line ending.
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray before = file.readAll();
    file.close();
    // One newline when the old text ends its line, which makes a blank line; two when it does not.
    // An empty file gets no separator.
    if (!before.isEmpty()) text.prepend(before.endsWith('\n') ? "\n" : "\n\n");
  }
  // True only when every byte of the text was written and flushed; a missing file is created by
  // this open.
  return file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(text) == text.size() &&
         file.flush();
}

bool KeepNewChannel(document::LogDocument& document, const channels::ChannelDefinition& definition,
                    Prompts& prompts, QWidget* parent) {
  const auto report = [&](const QString& text) {
    prompts.ShowMessage(parent, text, QApplication::applicationName(), MessageIcon::Information);
  };
  const std::vector<channels::ChannelFault> faults = document.AddChannel(definition);
  if (!faults.empty()) {
    report("The channel was not added: " + DescribeCheck({faults, {}}, definition));
    return false;
  }
  const QString path = QString::fromStdString(document.ChannelsPath());
  // With no channels file, the channel lives only in the document. When the file cannot be
  // appended to, the user may choose another file, and only if that also fails is the channel said
  // to last until the program ends.
  if (path.isEmpty()) {
    report("No channels file is in use: the channel is kept until the program ends.");
  } else if (!AppendToChannelsFile(path, definition) &&
             !SaveChannelsInAnotherFile(document, prompts, parent)) {
    report("The channel is kept until the program ends.");
  }
  // True whenever the document took the channel, whether it was saved or not.
  return true;
}

}  // namespace viewer
