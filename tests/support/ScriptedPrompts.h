#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "viewer/Prompts.h"

// Answers the window's questions from a script and records the message boxes it would show.
class ScriptedPrompts : public viewer::Prompts {
 public:
  struct Message {
    QString text;
    QString title;
    viewer::MessageIcon icon;
  };
  std::vector<Message> messages;
  // Called as each box is shown, with the window behind it as the user would see it.
  std::function<void(const Message&)> whenShown;
  std::deque<viewer::FileChoice> choices;  // taken in turn; cancel once they run out
  QStringList startFolders;                // where each open-file dialog was to start

  void ShowMessage(QWidget* /*parent*/, const QString& text, const QString& title,
                   viewer::MessageIcon icon) override {
    messages.push_back({text, title, icon});
    if (whenShown) whenShown(messages.back());
  }
  viewer::FileChoice ChooseLogFiles(QWidget* /*parent*/, const QString& startFolder) override {
    startFolders << startFolder;
    if (choices.empty()) return {viewer::FileChoice::Outcome::Cancelled, {}};
    viewer::FileChoice choice = choices.front();
    choices.pop_front();
    return choice;
  }
  QString savePath;  // the answer to every save dialog; empty cancels
  int saveFilter = 0;
  QString ChooseSaveFile(QWidget* /*parent*/, const QString& /*title*/,
                         const QStringList& /*filters*/, int* chosenFilter) override {
    if (chosenFilter != nullptr) *chosenFilter = saveFilter;
    return savePath;
  }
  QString openPath;  // the answer to every open dialog; empty cancels
  QString ChooseOpenFile(QWidget* /*parent*/, const QString& /*title*/,
                         const QStringList& /*filters*/) override {
    return openPath;
  }
  QStringList folders;  // the answer to every folder dialog; empty cancels
  QStringList ChooseFolders(QWidget* /*parent*/, const QString& /*title*/) override {
    return folders;
  }
  std::optional<QString> text;  // the answer to every question for a text; nothing cancels
  std::optional<QString> AskText(QWidget* /*parent*/, const QString& /*title*/,
                                 const QString& /*label*/, const QString& /*text*/) override {
    return text;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }
};
