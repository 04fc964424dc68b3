#include "material/navigation/build_context.h"

#include "material/navigation/navigator.h"

namespace material {

BuildContext::BuildContext(const Theme& theme, Navigator* navigator)
    : theme_(&theme), navigator_(navigator) {}

Navigator* BuildContext::navigator() const { return navigator_.data(); }

}  // namespace material
