/*
 * Colour text becomes a packed value by length and prefix first, then one shared digit loop;
 * formatting writes the 0x form that parses back.
 */
#include "tools/zelvar_scheme/seed_parser.h"

#include <cstdio>

namespace zelvar::scheme_tool {
namespace {

// Leaves length to the caller: six or eight digits fit 32 bits, more would push the leading ones
// out, and empty text gives 0.
std::optional<material::color::Argb> parseHex(std::string_view digits) {
  material::color::Argb value = 0;
  for (const char c : digits) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = (value << 4) | static_cast<material::color::Argb>(digit);
  }
  return value;
}

}  // namespace

std::optional<material::color::Argb> parseSeed(std::string_view text) {
  if (text.size() == 10 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
    return parseHex(text.substr(2));
  if (text.size() == 8) return parseHex(text);
  if (text.size() == 7 && text[0] == '#') {
    const auto rgb = parseHex(text.substr(1));
    // #102030 decodes to 0x00102030, so the alpha byte is set here, giving 0xFF102030.
    if (rgb) return 0xFF000000u | *rgb;
    return std::nullopt;
  }
  if (text.size() == 9 && text[0] == '#') return parseHex(text.substr(1));
  return std::nullopt;
}

std::string formatArgb(material::color::Argb argb) {
  // Two characters of prefix, eight digits and the terminating null.
  char text[11];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(argb));
  return text;
}

}  // namespace zelvar::scheme_tool
