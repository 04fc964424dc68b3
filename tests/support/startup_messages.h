#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

// The atom of `name` on `connection`; 0 where the server gives none.
inline xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply ? reply->atom : 0;
  std::free(reply);  // NOLINT(cppcoreguidelines-no-malloc): xcb's replies are malloc'ed
  return atom;
}

// The startup-notification messages sent to a root window, put together from their twenty-byte
// client messages as a window manager reads them.
class StartupMessageReader {
 public:
  explicit StartupMessageReader(xcb_connection_t* connection)
      : begin_(internAtom(connection, "_NET_STARTUP_INFO_BEGIN")),
        more_(internAtom(connection, "_NET_STARTUP_INFO")) {}

  // Takes in one event of the connection; anything but a piece of a message is passed over.
  void take(const xcb_generic_event_t* event) {
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return;
    const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (message->type == begin_)
      partial_.clear();
    else if (message->type != more_)
      return;
    const char* data = reinterpret_cast<const char*>(message->data.data8);
    const std::size_t length = strnlen(data, 20);
    partial_.append(data, length);
    if (length < 20) messages.push_back(std::exchange(partial_, {}));
  }

  // The whole messages, oldest first.
  std::vector<std::string> messages;

 private:
  xcb_atom_t begin_;
  xcb_atom_t more_;
  std::string partial_;
};

}  // namespace testing_support
