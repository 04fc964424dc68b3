#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "material/color/argb.h"

namespace zelvar::scheme_tool {

// Reads a seed colour as 0xAARRGGBB, AARRGGBB, #RRGGBB (opaque) or #AARRGGBB, hex digits
// in either case. Anything else, surrounding spaces included, gives nothing.
std::optional<material::color::Argb> parseSeed(std::string_view text);

// "0x" and eight upper-case hex digits, the tool's one way of writing a colour.
std::string formatArgb(material::color::Argb argb);

}  // namespace zelvar::scheme_tool
