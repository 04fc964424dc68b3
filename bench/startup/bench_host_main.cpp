// The benchmark build of the desktop host: the real host and program, plus a report on
// standard output when the first frame has been drawn. Only this build reads an argument:
//   --tour=about      after the first frame, open the About dialog and close it again
//   --tour=licenses   the same through its licence page and back
// and reports "tour-done" once the page stack has settled.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <QStringList>

#include "about_tour.h"
#include "frame_report.h"
#include "host/first_paint_watch.h"
#include "host/host_application.h"
#include "host/host_window.h"
#include "material/shell/binding.h"

namespace {

using zelvar::host::HostWindow;
using zelvar::host::runHost;

QStringList tourSteps(std::string_view option) {
  if (option == "--tour=about") return {"aboutButton", "closeButton"};
  if (option == "--tour=licenses") return {"aboutButton", "viewLicensesButton", "backButton", "closeButton"};
  std::fprintf(stderr, "zelvar-bench-host: unknown option %.*s\n", static_cast<int>(option.size()),
               option.data());
  std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
  bench::reportMilestone("main-entered");
  QStringList steps;
  // Take the benchmark's own options out before Qt sees the arguments.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--tour=", 7) == 0)
      steps = tourSteps(argv[i]);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;

  return runHost(argc, argv, [&steps](HostWindow& window) {
    // The host calls this right after the program's main has returned.
    bench::reportMilestone("main-returned");
    auto& toolkit = material::Binding::ensureInitialized();
    QObject::connect(&toolkit, &material::Binding::attached, &window, [&toolkit, &window] {
      bench::reportMilestone("root-built");
      // The shell fills the window and paints its background first.
      if (auto* shell = toolkit.shell()) {
        auto* watch = new zelvar::host::FirstPaintWatch(
            zelvar::host::FirstPaintWatch::Moment::painted, [] { bench::reportMilestone("first-paint"); },
            &window);
        watch->watch(*shell);
      }
    });
    auto* tour = steps.isEmpty() ? nullptr : new bench::AboutTour(&window, steps, &window);
    QObject::connect(&window, &HostWindow::firstFrameDrawn, &window, [tour] {
      bench::reportMilestone("first-frame");
      if (tour) tour->start();
    });
  });
}
