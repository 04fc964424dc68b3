// Opening the licence page reads and parses every packed notice and lays out the first
// package's licences, all on the UI thread, so both must stay well under a frame or two.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "licenses/debian_copyright.h"
#include "licenses/license_registry.h"
#include "material/about/license_page.h"

namespace {

void BM_LoadPackedNotices(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(licenses::LicenseRegistry::load());
}
BENCHMARK(BM_LoadPackedNotices)->Unit(benchmark::kMillisecond);

// A notice of 20,000 stand-alone licences whose texts differ only at their end: reading it
// must grow with its length, not with the square of its licences.
void BM_ParseHugeNotice(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  QString notice =
      QStringLiteral("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n\n");
  const QString common = QStringLiteral(
      " Permission is granted to use, copy and share this work, as long as this notice is kept.\n");
  for (int i = 0; i < count; ++i)
    notice += QStringLiteral("License: L%1\n").arg(i) + common.repeated(6) +
              QStringLiteral(" Variant %1.\n\n").arg(i);
  for (auto _ : state) benchmark::DoNotOptimize(licenses::DebianCopyright::parse(notice));
}
BENCHMARK(BM_ParseHugeNotice)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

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
