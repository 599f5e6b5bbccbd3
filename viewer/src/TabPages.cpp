#include "TabPages.h"

#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "FitterPage.h"
#include "OrbitPage.h"
#include "RealtimePage.h"
#include "WindowLayout.h"
#include "telemetry/LogTypes.h"

namespace viewer {

TabPages MakeTabPages(QWidget* client, FieldSelectors& selectors) {
  TabPages pages{new QTabWidget(client), new RealtimePage(selectors), new FitterPage, {}};
  QTabWidget* tabs = pages.tabs;
  tabs->setObjectName("SSTab1");
  tabs->setGeometry(TwipsRect(120, 120, 10695, 6015));
  tabs->addTab(pages.realtime, "Realtime Telemetry");
  tabs->addTab(pages.fitter, "Fitter Messages");
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    if (type.layout != telemetry::RecordLayout::Entry) continue;
    pages.entries.push_back(new OrbitPage(EntryPageOf(type.kind), selectors));
    tabs->addTab(pages.entries.back(), QString::fromUtf8(type.name.data(), type.name.size()));
  }
  tabs->setCurrentIndex(0);
  // Page contents were placed from the tab control's corner; a page starts below the strip.
  const int frame = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
  const QPoint origin(frame, tabs->tabBar()->sizeHint().height() + frame);
  for (int page = 0; page < tabs->count(); ++page) {
    // The pages have the window's grey, where the style would paint the tab pane a lighter one.
    tabs->widget(page)->setAutoFillBackground(true);
    for (QWidget* child : tabs->widget(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->move(child->pos() - origin);
    }
  }
  return pages;
}

}  // namespace viewer
