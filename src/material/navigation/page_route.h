#pragma once

#include <memory>

#include "material/navigation/route.h"

namespace material {

// A full page on the stack: it covers the shell; Escape or Alt+Left takes it back.
class PageRoute final : public Route {
  Q_OBJECT

 public:
  PageRoute(Navigator& navigator, std::unique_ptr<QWidget> page, bool poppable = true);

  bool isOpaque() const override { return true; }
  bool isPoppable() const override { return poppable_; }

 private:
  bool poppable_;
};

}  // namespace material
