#include "host/host_application.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <QAccessible>
#include <QApplication>

#include "app/app_constants.h"
#include "app/main.h"
#include "host/host_window.h"
#include "host/platform_start_guard.h"
#include "host/scale_settings.h"
#include "identity/app_identity.h"
#include "material/shell/binding.h"
#include "platform/activation/activation.h"
#include "platform/activation/single_instance.h"
#include "platform/activation/window_activation.h"
#include "platform/fonts/bundled_fonts.h"
#include "platform/process/process_setup.h"
#include "platform/process/thread_budget.h"
#include "platform/startup/compositor_decorations.h"
#include "platform/startup/process_app_id.h"
#include "platform/startup/startup_preload.h"
#include "platform/startup/wayland_graphics_preload.h"
#include "plugins/generated_plugin_registrant.h"

namespace zelvar::host {

namespace {

int runHostOnStack(int& argc, char** argv, const std::function<void(HostWindow&)>& prepare) {
  // Qt takes options of its own from the arguments (-platform, -stylesheet, -geometry, …); the
  // program reads none, so Qt sees the program's name only. Its environment variables still work.
  static char fallbackName[] = "zelvar";
  int qtArgc = 1;
  char* qtArgv[] = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};

  // Qt's display connection takes a thread, and its accessibility bridge, made at the first
  // accessible event (QLabel::setText, QWidget::show, a focus change) long before the first
  // frame, waits without limit for QtDBus's. Where the task limit leaves room for fewer, no
  // window would ever come: say so and end, asked before any thread of ours is started, so
  // that the answer does not depend on which of them are still running.
  if (process::spareTasks() < 2) {
    std::fprintf(stderr,
                 "zelvar: cannot open a window: the system's task limit leaves no thread for Qt's "
                 "display and accessibility connections (3 tasks needed)\n");
    return PlatformStartGuard::noDisplayStatus;
  }
  // Before anything the system might show or group by the executable.
  declareProcessAppId(QString::fromUtf8(zelvar::identity::appId));
  // What the desktop handed this start, screened before anything reads the environment, and
  // Qt's scale settings held to what can be drawn.
  desktop::ownLaunch();
  scale_settings::dropUnusable();
  // Before the application object, which may already reach for the session bus.
  SingleInstance instance;
  // The faces of the home card: its body text, its button labels and its title.
  StartupPreload preload({.family = zelvar::appFontFamily, .weights = {400, 500, 800}});

  // The window looks the same on every desktop: no system fonts, palette or colours.
  QApplication::setDesktopSettingsAware(false);
  std::optional<PlatformStartGuard> startGuard(std::in_place);
  preload.applicationStarting();
  auto app = std::make_unique<QApplication>(qtArgc, qtArgv);
  preload.applicationStarted();
  startGuard.reset();
  // Qt frees fontconfig's configuration with the application object: it goes only once the
  // worker is done, and with a worker stuck in fontconfig the process ends without it.
  const auto end = [&app, &preload](int status) {
    if (preload.finish()) {
      app.reset();
    } else {
      std::fflush(nullptr);
      std::_Exit(status);
    }
    return status;
  };
  desktop::endOwnStartup();
  // The first start has the window and was asked to show it.
  if (instance.settle() == SingleInstance::Role::secondary) return end(0);
  // Before the window is first shown.
  CompositorDecorations decorations;
  // While the content is built, what showing the window will open where Qt draws the decorations.
  preloadWaylandGraphics();
  QApplication::setApplicationName(QString::fromUtf8(zelvar::identity::appName));
  QApplication::setApplicationVersion(QString::fromUtf8(zelvar::identity::version));
  QApplication::setOrganizationName(QString::fromUtf8(zelvar::identity::organization));
  QApplication::setOrganizationDomain(QString::fromUtf8(zelvar::identity::organizationDomain));
  QGuiApplication::setDesktopFileName(QString::fromUtf8(zelvar::identity::appId));
  registerBundledFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));

  int status = 0;
  {
    HostWindow window;
    QObject::connect(&instance, &SingleInstance::activationRequested, &window,
                     [&window](const QString& token) { activateWindow(window, token); });
    registerPlugins();
    zelvar::main();
    // The root is attached on the event loop, after main has returned; by then it goes here.
    material::Binding::ensureInitialized().setHost(&window);
    if (prepare) prepare(window);
    // The first text is laid out on the event loop, as the root is attached.
    preload.waitForFonts();
    // QApplication::exec() would first set up the accessibility bridge, which waits on the session
    // bus and the display server; the first frame needs neither, so the bridge comes right after it.
    QObject::connect(
        &window, &HostWindow::firstFrameDrawn, app.get(),
        [&decorations] {
          QAccessible::setRootObject(qApp);
          decorations.end();
        },
        Qt::SingleShotConnection);
    status = QCoreApplication::exec();
  }
  return end(status);
}

}  // namespace

int runHost(int& argc, char** argv, const std::function<void(HostWindow&)>& prepare) {
  process::prepare();
  return process::onLargeEnoughStack([&] { return runHostOnStack(argc, argv, prepare); });
}

}  // namespace zelvar::host
