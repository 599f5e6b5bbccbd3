/*
 * Builds the TLM File menu with four write entries, each added through AddAction under its object
 * name and disabled, then disables the menu itself.
 */
#include "TlmMenu.h"

#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "NamedAction.h"

namespace viewer {

void AddTlmMenu(QMenuBar* bar) {
  QMenu* tlm = bar->addMenu("TLM File");
  tlm->setObjectName("MnuSettings");
  for (const auto& [text, name] :
       {std::pair{"Write CSV File", "WriteCSVFile"}, std::pair{"Write TLM File", "WriteTLMFile"},
        std::pair{"Write WOD CSV File", "MnuWriteWODCSV"},
        std::pair{"Write HRD CSV File", "MnuWriteHRDCSVFile"}}) {
    AddAction(tlm, text, name)->setEnabled(false);
  }
  // The menu's own action is the entry shown in the bar, so it is disabled as well as the popup.
  tlm->setEnabled(false);
  tlm->menuAction()->setEnabled(false);
}

}  // namespace viewer
