#include "host_application.h"

#include <QApplication>

#include "app/main.h"
#include "host_window.h"
#include "material/binding.h"
#include "plugins/generated_plugin_registrant.h"

int runHost(int& argc, char** argv, const std::function<void(HostWindow&)>& prepare) {
  // The window looks the same on every desktop: no system fonts, palette or colours.
  QApplication::setDesktopSettingsAware(false);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelvar"));
  QApplication::setApplicationVersion(QStringLiteral(ZELVAR_VERSION));
  QApplication::setOrganizationName(QStringLiteral("Zelvar"));
  QApplication::setOrganizationDomain(QStringLiteral("zelvar.uz"));
  QGuiApplication::setDesktopFileName(QStringLiteral(ZELVAR_APP_ID));

  HostWindow window;
  registerPlugins();
  zelvar::main();
  // The root is attached on the event loop, after main has returned; by then it goes here.
  material::Binding::ensureInitialized().setHost(&window);
  if (prepare) prepare(window);
  return QApplication::exec();
}
