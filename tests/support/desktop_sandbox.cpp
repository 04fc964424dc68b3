/*
 * Builds a temporary folder tree that passes for a user's desktop, then points the process's
 * environment at it. The constructor does all the work on disk, while enter() changes only
 * environment variables, so the two can be called apart but enter() must come before anything
 * reads them. The shell scripts written here report back by appending to files in the folder, and
 * the accessors at the end read those same files.
 */
#include "support/desktop_sandbox.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

#include <QDir>
#include <QFile>

namespace {

// Commands a desktop falls back to when no default is set; none of them may ever run.
constexpr const char* browserCommands[] = {
    "xdg-open",
    "x-www-browser",
    "www-browser",
    "sensible-browser",
    "gnome-www-browser",
    "chromium",
    "chromium-browser",
    "google-chrome",
    "google-chrome-stable",
    "firefox",
    "firefox-esr",
    "epiphany",
    "epiphany-browser",
    "konqueror",
    "falkon",
    "opera",
    "brave-browser",
    "microsoft-edge",
    "gio",
    "gvfs-open",
    "kde-open",
    "kde-open5",
    "kfmclient",
    "exo-open",
    "lynx",
    "w3m",
    "links",
    "elinks",
};

// Creates the parent folders first: section() drops the last part, so "/a/b/c.list" gives "/a/b".
// An existing file is replaced, and a short write counts as a failure, so a half-built sandbox
// throws instead of misleading a test.
void write(const QString& file, const QByteArray& content, bool executable = false) {
  QDir().mkpath(file.section('/', 0, -2));
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size())
    throw std::runtime_error("cannot write " + file.toStdString());
  if (executable) out.setPermissions(out.permissions() | QFile::ExeOwner);
}

// A file that does not exist reads as empty, so a script that never ran and an empty record look
// the same to callers.
QString read(const QString& file) {
  QFile in(file);
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

}  // namespace

DesktopSandbox::DesktopSandbox(Options options) : keepDisplay_(options.keepDisplay) {
  if (!root_.isValid()) throw std::runtime_error("cannot create the sandbox folder");
  for (const char* dir :
       {"home/.config", "home/.local/share/applications", "share", "etc-xdg", "cache", "gio-modules", "run"})
    QDir().mkpath(path(dir));
  // Owner-only access, as the XDG rules demand of a runtime folder.
  QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  // Each script appends its own path and arguments to the tripwire file, then exits with 1. A
  // caller that works through several commands leaves a line for each one it tried.
  for (const char* command : browserCommands)
    write(path("stand-ins/") + command,
          "#!/bin/sh\nprintf '%s %s\\n' \"$0\" \"$*\" >> '" + path("tripwire").toUtf8() + "'\nexit 1\n",
          true);

  // Without this block no desktop entry exists for either scheme, which is what the no-handler
  // case relies on. The script writes the environment file before the recorded one, so once a
  // call's arguments appear, its activation variables are there too. Its printf repeats the format
  // for each argument, giving one line apiece.
  if (options.browser) {
    // The activation credential the desktop would read, then the arguments.
    write(path("fake-browser"),
          "#!/bin/sh\nprintf 'XDG_ACTIVATION_TOKEN=%s\\nDESKTOP_STARTUP_ID=%s\\n' \"$XDG_ACTIVATION_TOKEN\" "
          "\"$DESKTOP_STARTUP_ID\" >> '" +
              path("environment").toUtf8() + "'\nprintf '%s\\n' \"$@\" >> '" + path("recorded").toUtf8() +
              "'\n",
          true);
    // The MimeType line declares the schemes this entry can open, and %u passes it a single
    // address. The list written next refers to the entry by its file name, so the two names must
    // match.
    write(path("home/.local/share/applications/zelvar-test-browser.desktop"),
          "[Desktop Entry]\nType=Application\nName=Zelvar test browser\nNoDisplay=true\n"
          "Exec=\"" +
              path("fake-browser").toUtf8() +
              "\" %u\n"
              "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    write(path("home/.config/mimeapps.list"),
          "[Default Applications]\n"
          "x-scheme-handler/https=zelvar-test-browser.desktop\n"
          "x-scheme-handler/http=zelvar-test-browser.desktop\n");
  }

  if (options.silentBus) {
    // Listens and never accepts: a client's handshake waits forever.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The same path that enter() puts in the bus address. Without the silent bus nothing exists
    // there, so connecting fails at once instead of hanging.
    const QByteArray socketPath = path("bus").toUtf8();
    // Keeps one byte for the terminating null, which the zeroed structure supplies. On Linux the
    // field holds 108 bytes, so a path of 107 fits and one of 108 is refused.
    if (socketPath.size() >= static_cast<qsizetype>(sizeof address.sun_path))
      throw std::runtime_error("sandbox path too long for a socket");
    std::memcpy(address.sun_path, socketPath.constData(), socketPath.size());
    busSocket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Listening is enough for a client's connect to succeed from the queue; it then waits for a
    // reply.
    if (busSocket_ < 0 || ::bind(busSocket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(busSocket_, 16) != 0)
      throw std::runtime_error("cannot open the silent bus");
  }
}

DesktopSandbox::~DesktopSandbox() {
  // Stays -1 when no silent bus was asked for. The socket's file goes with the temporary folder.
  if (busSocket_ >= 0) ::close(busSocket_);
}

void DesktopSandbox::enter() const {
  const auto set = [](const char* name, const QString& value) { qputenv(name, value.toUtf8()); };
  set("HOME", path("home"));
  set("XDG_CONFIG_HOME", path("home/.config"));
  set("XDG_DATA_HOME", path("home/.local/share"));
  set("XDG_DATA_DIRS", path("share"));
  set("XDG_CONFIG_DIRS", path("etc-xdg"));
  set("XDG_CACHE_HOME", path("cache"));
  set("XDG_RUNTIME_DIR", path("run"));
  set("PATH", path("stand-ins") + ':' + qEnvironmentVariable("PATH"));
  // No bus at all, unless a silent one; never the real session's.
  set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + path("bus"));
  // No GIO modules (gvfs, dconf) from the system, and nothing that names a desktop.
  set("GIO_USE_VFS", "local");
  set("GIO_MODULE_DIR", path("gio-modules"));
  set("GSETTINGS_BACKEND", "memory");
  if (!keepDisplay_) qunsetenv("DISPLAY");
  // Clearing the activation variables also means that whatever launchEnvironment() reports was set
  // for the launch, not inherited from the session running the tests.
  for (const char* name : {"WAYLAND_DISPLAY", "BROWSER", "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP",
                           "DESKTOP_SESSION", "GIO_LAUNCHED_DESKTOP_FILE", "GIO_LAUNCHED_DESKTOP_FILE_PID",
                           "XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
    qunsetenv(name);
}

std::string DesktopSandbox::recorded() const { return read(path("recorded")).toStdString(); }

std::string DesktopSandbox::launchEnvironment() const { return read(path("environment")).toStdString(); }

std::string DesktopSandbox::tripwire() const { return read(path("tripwire")).toStdString(); }

// Looks for the sandbox's folder in the command line of each process. A script runs as the shell
// followed by the script's path, so that path gives it away; a process that merely has a sandbox
// path among its arguments counts as well.
bool DesktopSandbox::programRunning() const {
  const QByteArray folder = root_.path().toUtf8();
  const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  for (const QString& pid : processes) {
    // Only the numeric entries of /proc are processes.
    if (pid.isEmpty() || !pid.front().isDigit()) continue;
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // One that ended meanwhile has no command line left to read.
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(folder)) return true;
  }
  return false;
}
