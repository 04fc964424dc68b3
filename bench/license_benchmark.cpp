// Opening the licence page reads and parses every packed notice and lays out the first
// package's licences, all on the UI thread, so both must stay well under a frame or two.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "licenses/license_registry.h"
#include "material/about/license_page.h"

namespace {

void BM_LoadPackedNotices(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(licenses::LicenseRegistry::load());
}
BENCHMARK(BM_LoadPackedNotices)->Unit(benchmark::kMillisecond);

// Building the page shows its first package, which on Debian is Qt's long notice.
void BM_OpenLicensePage(benchmark::State& state) {
  const material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  const material::BuildContext context(theme, nullptr);
  for (auto _ : state) {
    material::LicensePage page(context, {.name = "Zelvar"});
    page.resize(1000, 700);
    benchmark::DoNotOptimize(&page);
  }
}
BENCHMARK(BM_OpenLicensePage)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
