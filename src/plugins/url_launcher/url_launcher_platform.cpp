#include "plugins/url_launcher/url_launcher_platform.h"

#include <stdexcept>
#include <string>

#include <QCoreApplication>
#include <QObject>

namespace url_launcher {
namespace {

constexpr char holderName[] = "url_launcher.active";

// Stands in until a desktop's launcher is registered, so a failed registration is reported
// by every request instead of crashing it.
class DefaultUrlLauncher final : public UrlLauncherPlatform {
 public:
  explicit DefaultUrlLauncher(const void* token) : UrlLauncherPlatform(token) {}

  async::Future<bool> canLaunch(const QString& url) override {
    return fail("cannot check whether \"" + url.toStdString() + "\" can be opened");
  }
  async::Future<bool> launch(const QString& url, LaunchMode) override {
    return fail("cannot open \"" + url.toStdString() + "\"");
  }

 private:
  static async::Future<bool> fail(const std::string& what) {
    return async::makeFailedFuture<bool>(
        std::runtime_error("No URL launcher implementation is registered: " + what));
  }
};

// Keeps the active launcher as a child of the application object, so it lives exactly as
// long as the application and no static state is needed.
class ActiveLauncher final : public QObject {
 public:
  ActiveLauncher(QObject* app, std::unique_ptr<UrlLauncherPlatform> active)
      : QObject(app), impl(std::move(active)) {
    setObjectName(holderName);
  }
  std::unique_ptr<UrlLauncherPlatform> impl;
};

QObject& application() {
  auto* app = QCoreApplication::instance();
  if (!app) throw std::logic_error("The URL launcher needs a QCoreApplication to answer requests");
  return *app;
}

ActiveLauncher* findHolder(QObject& app) {
  return dynamic_cast<ActiveLauncher*>(app.findChild<QObject*>(holderName, Qt::FindDirectChildrenOnly));
}

}  // namespace

UrlLauncherPlatform::~UrlLauncherPlatform() = default;

const void* UrlLauncherPlatform::token() {
  static constexpr char mark = 0;
  return &mark;
}

UrlLauncherPlatform& UrlLauncherPlatform::instance() {
  QObject& app = application();
  if (auto* holder = findHolder(app)) return *holder->impl;
  return *(new ActiveLauncher(&app, std::make_unique<DefaultUrlLauncher>(token())))->impl;
}

void UrlLauncherPlatform::setInstance(std::unique_ptr<UrlLauncherPlatform> impl) {
  if (!impl) throw std::invalid_argument("UrlLauncherPlatform::setInstance was given no implementation");
  if (impl->token_ != token())
    throw std::invalid_argument(
        "The URL launcher implementation was not made for UrlLauncherPlatform "
        "(it must be built with UrlLauncherPlatform::token())");
  QObject& app = application();
  if (auto* holder = findHolder(app))
    holder->impl = std::move(impl);
  else
    new ActiveLauncher(&app, std::move(impl));
}

}  // namespace url_launcher
