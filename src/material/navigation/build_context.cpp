/*
 * Builds contexts that either share the theme or borrow it.
 */
#include "material/navigation/build_context.h"

#include <utility>

#include "material/navigation/navigator.h"

namespace material {

BuildContext::BuildContext(std::shared_ptr<const Theme> theme, Navigator* navigator)
    : theme_(std::move(theme)), navigator_(navigator) {}

// Aliasing an empty shared pointer yields one that points at the theme but counts and frees
// nothing.
BuildContext::BuildContext(const Theme& theme, Navigator* navigator)
    : BuildContext(std::shared_ptr<const Theme>(std::shared_ptr<const Theme>(), &theme), navigator) {}

Navigator* BuildContext::navigator() const { return navigator_.data(); }

}  // namespace material
