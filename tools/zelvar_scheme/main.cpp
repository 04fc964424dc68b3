// zelvar-scheme SEED...: prints, as one JSON object, the light tonal-spot colour scheme at
// standard contrast that each seed colour gives, role by role.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "material/color/color_scheme.h"
#include "tools/zelvar_scheme/seed_parser.h"

namespace {

using material::color::Argb;
using zelvar::scheme_tool::formatArgb;

constexpr const char* usage =
    "usage: zelvar-scheme SEED...\n"
    "Prints the Material 3 light tonal-spot colour scheme (standard contrast) of each seed\n"
    "as one JSON object. A seed is 0xAARRGGBB, AARRGGBB, #RRGGBB or #AARRGGBB.\n";

std::string schemesJson(const std::vector<Argb>& seeds) {
  std::string out = "{\n";
  for (std::size_t s = 0; s < seeds.size(); ++s) {
    const material::color::ColorScheme scheme = material::color::tonalSpotLightScheme(seeds[s]);
    out += "  \"" + formatArgb(seeds[s]) + "\": {\n";
    for (std::size_t i = 0; i < material::color::schemeRoles.size(); ++i) {
      const auto& role = material::color::schemeRoles[i];
      out += "    \"" + std::string(role.name) + "\": \"" + formatArgb(scheme.*role.member) + "\"";
      out += i + 1 < material::color::schemeRoles.size() ? ",\n" : "\n";
    }
    out += s + 1 < seeds.size() ? "  },\n" : "  }\n";
  }
  out += "}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(usage, stderr);
    return 2;
  }
  const std::string_view first = argv[1];
  if (argc == 2 && (first == "-h" || first == "--help")) {
    std::fputs(usage, stdout);
    return 0;
  }

  // Parse everything first: a bad seed anywhere means no output at all.
  std::vector<Argb> seeds;
  for (int i = 1; i < argc; ++i) {
    const auto seed = zelvar::scheme_tool::parseSeed(argv[i]);
    if (!seed) {
      std::fprintf(
          stderr,
          "zelvar-scheme: malformed seed \"%s\": expected 0xAARRGGBB, AARRGGBB, #RRGGBB or #AARRGGBB\n",
          argv[i]);
      return 2;
    }
    // JSON keys must be unique: a seed given twice, in any spelling, is listed once.
    if (std::find(seeds.begin(), seeds.end(), *seed) == seeds.end()) seeds.push_back(*seed);
  }

  const std::string json = schemesJson(seeds);
  if (std::fwrite(json.data(), 1, json.size(), stdout) != json.size() || std::fflush(stdout) != 0) {
    std::perror("zelvar-scheme: cannot write the output");
    return 1;
  }
  return 0;
}
