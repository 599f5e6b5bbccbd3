#pragma once

#include <vector>

class QTabWidget;
class QWidget;

namespace viewer {

class FieldSelectors;
class FitterPage;
class OrbitPage;
class RealtimePage;

// The tab control and its pages: the field panel, the message slots, and a page for each
// sibling log (WOD, HRD) with its group chart and selectors.
struct TabPages {
  QTabWidget* tabs;
  RealtimePage* realtime;
  FitterPage* fitter;
  std::vector<OrbitPage*> entries;
};

TabPages MakeTabPages(QWidget* client, FieldSelectors& selectors);

}  // namespace viewer
