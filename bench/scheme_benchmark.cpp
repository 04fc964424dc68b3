// Seed to full colour scheme: the shell derives its theme on every build, so this must stay
// cheap (well under 100 µs).
#include <benchmark/benchmark.h>

#include <array>

#include "material/color/color_scheme.h"

namespace {

void BM_BrandColorScheme(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(material::color::tonalSpotLightScheme(0xFF0B63F6));
  }
}
BENCHMARK(BM_BrandColorScheme)->Unit(benchmark::kMicrosecond);

// A spread of seeds, so no one hue's easy or hard path decides the figure.
void BM_VariedSeedScheme(benchmark::State& state) {
  constexpr std::array<material::color::Argb, 8> seeds{0xFF0B63F6, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                                       0xFF808080, 0xFF6750A4, 0xFF0A0014, 0xFFFFF0F5};
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(material::color::tonalSpotLightScheme(seeds[i++ % seeds.size()]));
  }
}
BENCHMARK(BM_VariedSeedScheme)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
