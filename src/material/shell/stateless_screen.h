#pragma once

#include <memory>

#include <QWidget>

#include "material/navigation/build_context.h"

namespace material {

// An immutable screen description: build returns the widgets for its content, afresh on
// every call, with the controls' handlers bound anew. Descriptions are constant objects and
// are never deleted through this base.
class StatelessScreen {
 public:
  virtual std::unique_ptr<QWidget> build(const BuildContext& context) const = 0;

 protected:
  ~StatelessScreen() = default;
};

}  // namespace material
