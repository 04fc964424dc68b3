/*
 * Starts a dbus-daemon at the address in DBUS_SESSION_BUS_ADDRESS and serves the OpenURI portal on
 * it from a separate thread, recording each address it is asked to open. The constructor returns
 * once the bus has answered the request for the portal's name, and throws with the reason if a
 * step fails. The thread has its own GLib main context, so method calls are handled there and not
 * on the thread that built the object. The destructor ends the loop, joins the thread and then
 * kills the daemon.
 */
#include "plugins/url_launcher/portal_stand_in.h"

#include <stdexcept>
#include <string>

#include <QByteArray>

namespace {

// GDBus checks incoming arguments against this description before calling the handler, so
// onMethodCall can unpack them without testing their types. With one method and one property
// declared, neither handler looks at the name.
constexpr char introspection[] = R"(<node>
  <interface name="org.freedesktop.portal.OpenURI">
    <method name="OpenURI">
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="uri" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="o" name="handle" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>)";

GVariant* onGetProperty(GDBusConnection*, const char*, const char*, const char*, const char*, GError**,
                        gpointer) {
  // The new variant is floating, and GDBus takes it over.
  return g_variant_new_uint32(3);
}

}  // namespace

PortalStandIn::PortalStandIn() {
  const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  daemon_.setProgram(QStringLiteral("dbus-daemon"));
  daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--nopidfile"), QStringLiteral("--print-address"),
                        QStringLiteral("--address=") + QString::fromUtf8(address)});
  daemon_.start();
  // With --print-address the daemon writes its address to standard output, so the first output
  // serves as the sign that it is up.
  if (!daemon_.waitForReadyRead(10000))
    throw std::runtime_error("portal stand-in: dbus-daemon did not start");

  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<std::string> ready;
  auto started = ready.get_future();
  // The promise is a local captured by reference, which works because the constructor blocks on
  // its future. Each path through serve() sets it once: an empty string means success, other text
  // is the reason for failure.
  server_ = std::thread([this, &ready] { serve(ready); });
  const std::string problem = started.get();
  if (!problem.empty()) {
    // A constructor that throws does not run its own destructor, and destroying a std::thread that
    // is still joinable would terminate the program.
    server_.join();
    throw std::runtime_error("portal stand-in: " + problem);
  }
}

void PortalStandIn::serve(std::promise<std::string>& ready) {
  // Has to come before the object is registered: GDBus delivers calls in the context that was the
  // thread's default at registration.
  g_main_context_push_thread_default(context_);
  GError* error = nullptr;
  const auto problem = [&](const std::string& what) {
    std::string reason = what + ": " + (error ? error->message : "no reason given");
    g_clear_error(&error);
    return reason;
  };
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      qgetenv("DBUS_SESSION_BUS_ADDRESS").constData(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (!connection) {
    ready.set_value(problem("cannot connect to the bus"));
    g_main_context_pop_thread_default(context_);
    return;
  }
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(introspection, &error);
  static const GDBusInterfaceVTable vtable = {.method_call = &PortalStandIn::onMethodCall,
                                              .get_property = onGetProperty,
                                              .set_property = nullptr,
                                              .padding = {}};
  // An id of 0 marks failure. It makes the name request below be skipped, so the error from the
  // first failed step is the one reported.
  const unsigned registration =
      node ? g_dbus_connection_register_object(connection, "/org/freedesktop/portal/desktop",
                                               node->interfaces[0], &vtable, this, nullptr, &error)
           : 0;
  if (node) g_dbus_node_info_unref(node);
  // The name is requested after the object is registered, so a client that sees the name also
  // finds the object behind it.
  GVariant* owned =
      registration ? g_dbus_connection_call_sync(
                         connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "RequestName", g_variant_new("(su)", "org.freedesktop.portal.Desktop", 4u),
                         G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error)
                   : nullptr;
  if (!owned) {
    ready.set_value(problem("cannot serve org.freedesktop.portal.Desktop"));
  } else {
    g_variant_unref(owned);
    // Calls arriving between this and the start of the loop wait in the context and are dispatched
    // once it runs.
    ready.set_value({});
    g_main_loop_run(loop_);
  }
  // The loop has ended and the handler runs on this thread, so nothing can be added to held_ now.
  // Returning the error also gives up the invocation, hence the clear() afterwards.
  for (GDBusMethodInvocation* invocation : held_)
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.NoReply",
                                               "the portal stand-in stopped");
  held_.clear();
  if (registration) g_dbus_connection_unregister_object(connection, registration);
  g_dbus_connection_close_sync(connection, nullptr, nullptr);
  g_object_unref(connection);
  g_main_context_pop_thread_default(context_);
}

PortalStandIn::~PortalStandIn() {
  if (server_.joinable()) {
    // Quit from inside the loop, so that a loop not yet running cannot miss it.
    GSource* quit = g_idle_source_new();
    g_source_set_callback(
        quit,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return gboolean(G_SOURCE_REMOVE);
        },
        loop_, nullptr);
    g_source_attach(quit, context_);
    // The context keeps its own reference to the attached source.
    g_source_unref(quit);
    // The loop and context may be released just after this, because the thread uses both until it
    // ends.
    server_.join();
  }
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
  daemon_.kill();
  daemon_.waitForFinished(5000);
}

// OpenURI takes the address and, as a portal does while the user picks an application,
// answers nothing yet. (Answering would not help the test: GLib 2.74 leaks the request path
// of every reply, which the sanitizer run would report.) Held requests are answered with an
// error when the stand-in stops.
void PortalStandIn::onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char*,
                                 GVariant* parameters, GDBusMethodInvocation* invocation, void* self) {
  const char* parent = nullptr;
  const char* uri = nullptr;
  // "&s" borrows the strings from parameters, so they are not freed here and must be copied to
  // outlive the call. The null pointer skips the options.
  g_variant_get(parameters, "(&s&sa{sv})", &parent, &uri, nullptr);
  auto* standIn = static_cast<PortalStandIn*>(self);
  const std::scoped_lock lock(standIn->mutex_);
  standIn->opened_ += std::string(uri) + "\n";
  standIn->held_.push_back(invocation);
}
