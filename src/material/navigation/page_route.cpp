/*
 * Fills the route with a single page, edge to edge; adding it to the layout makes the route its
 * owner.
 */
#include "material/navigation/page_route.h"

#include <QVBoxLayout>

namespace material {

PageRoute::PageRoute(Navigator& navigator, std::unique_ptr<QWidget> page, bool poppable)
    : Route(navigator), poppable_(poppable) {
  setObjectName("pageRoute");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(page.release());
}

}  // namespace material
