#pragma once

class QMenuBar;

namespace viewer {

// The TLM File menu: its entries are shown and never enabled, as the receiving program has them.
void AddTlmMenu(QMenuBar* bar);

}  // namespace viewer
