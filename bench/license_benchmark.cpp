// Opening the licence page reads and parses every packed notice and lays out the first
// package's licences, all on the UI thread, so both must stay well under a frame or two.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <chrono>
#include <memory>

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

// Building the page and its first frame at 1000 × 700: the page shows its first package, which
// on Debian is Qt's long notice, laid out as far as it is in sight.
void BM_OpenLicensePage(benchmark::State& state) {
  const material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  const material::BuildContext context(theme, nullptr);
  for (auto _ : state) {
    material::LicensePage page(context, {.name = "Zelvar"});
    page.resize(1000, 700);
    page.show();
    page.repaint();
    benchmark::DoNotOptimize(&page);
  }
}
BENCHMARK(BM_OpenLicensePage)->Unit(benchmark::kMillisecond);

// One press of Down in the package list of a page shown at 1000 × 700, onto a package not
// chosen before, and the page's repaint: what holding Down costs the UI thread per step, which
// must stay within a frame or two. One figure per package it lands on.
void BM_LicenseListStep(benchmark::State& state, int index) {
  const material::Theme theme = material::Theme::fromSeed(0xFF0B63F6, "Sora");
  const material::BuildContext context(theme, nullptr);
  for (auto _ : state) {
    auto page = std::make_unique<material::LicensePage>(context, material::ApplicationInfo{.name = "Zelvar"});
    page->resize(1000, 700);
    page->show();
    auto* list = page->findChild<QListWidget*>("licensePackageList");
    list->setFocus();
    page->selectPackage(index - 1);
    page->repaint();
    QApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &down);
    page->repaint();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}

void registerListSteps() {
  const std::vector<licenses::LicensePackage> packages = licenses::LicenseRegistry::load();
  for (int i = 1; i < static_cast<int>(packages.size()); ++i) {
    const std::string name = "BM_LicenseListStep/" + packages[static_cast<std::size_t>(i)].name.toStdString();
    benchmark::RegisterBenchmark(name.c_str(), BM_LicenseListStep, i)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  registerListSteps();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
