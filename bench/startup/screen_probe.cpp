/*
 * Times what a program shows by watching the X server from outside. The constructor subscribes to
 * top-level window events, so the probe must exist before the program maps its window. follow then
 * waits for that window, reads its pixels back after damage events and lists each content that
 * differs from the one before. From this list it derives the first and final content times and the
 * last picture, which writePpm can save.
 */
#include "screen_probe.h"

#include <poll.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "child_process.h"
#include "process_sample.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// xcb replies and events are allocated with malloc, so free has to release them.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> owned(T* reply) {
  return Reply<T>(reply, &std::free);
}

// One read-back of the window: a hash of its pixels and whether they are all one colour.
struct Content {
  std::size_t hash = 0;
  bool uniform = true;
  std::vector<std::uint8_t> pixels;
};

std::optional<Content> readBack(xcb_connection_t* c, xcb_window_t window, std::uint16_t width,
                                std::uint16_t height) {
  const auto image = owned(xcb_get_image_reply(
      c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0U), nullptr));
  if (!image) return std::nullopt;  // the window has gone
  const auto* data = xcb_get_image_data(image.get());
  const int length = xcb_get_image_data_length(image.get());
  Content content{.hash = std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data),
                                                                         static_cast<std::size_t>(length))),
                  .uniform = true,
                  .pixels = {data, data + length}};
  // 24-bit visuals come back as 32-bit pixels whose top byte means nothing.
  std::uint32_t first = 0;
  if (length >= 4) std::memcpy(&first, data, 4);
  // Stops at the first pixel that differs from the first one; 0xFF102030 and 0x00102030 count as
  // equal.
  for (int at = 4; at + 4 <= length && content.uniform; at += 4) {
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, data + at, 4);
    content.uniform = ((pixel ^ first) & 0x00FFFFFFU) == 0;
  }
  return content;
}

}  // namespace

ScreenProbe::ScreenProbe(const std::string& display) {
  connection_ = xcb_connect(display.c_str(), nullptr);
  // xcb_connect returns an object even when it fails, and that object must still be disconnected.
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot connect to the X server " + display);
  }
  const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
  if (!damage || !damage->present) {
    xcb_disconnect(connection_);
    throw std::runtime_error("the X server " + display + " has no DAMAGE extension");
  }
  damageEvent_ = damage->first_event;
  // DAMAGE wants the version agreed on before its other requests; the answer itself is not needed.
  owned(xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1), nullptr));
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // Structure events of the root's children: this is what brings the map and destroy notices that
  // follow() reads.
  const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  constexpr std::string_view name = "_NET_WM_PID";
  const auto atom = owned(
      xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr));
  pidAtom_ = atom ? atom->atom : XCB_NONE;
  xcb_flush(connection_);
}

ScreenProbe::~ScreenProbe() { xcb_disconnect(connection_); }

bool ScreenProbe::ownedBy(std::uint32_t window, pid_t pid) {
  const auto property = owned(xcb_get_property_reply(
      connection_, xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1), nullptr));
  // A window without the property, or with one that is not a single 32-bit value, counts as not
  // owned by the process.
  if (!property || xcb_get_property_value_length(property.get()) != 4) return false;
  std::uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(property.get()), 4);
  return static_cast<pid_t>(value) == pid;
}

// Ends when the content has been still for `quiet`, when `timeout` is over, or when the window
// goes. A window still blank at the deadline is no error; no window at all is one, and so is a
// lost connection.
ScreenTimeline ScreenProbe::follow(pid_t pid, std::chrono::milliseconds quiet,
                                   std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  ScreenTimeline timeline;
  xcb_window_t window = XCB_NONE;
  xcb_damage_damage_t damage = XCB_NONE;
  std::uint16_t width = 0, height = 0;
  struct Seen {
    std::int64_t atNs;
    Content content;
    std::int64_t rssKb;
  };
  std::vector<Seen> seen;
  auto lastChange = Clock::now();

  // Reads the window back and keeps the content if it differs from the last one. `atNs` is
  // when the server told us of the damage: the pixels read were there by then or soon after.
  const auto look = [&](std::int64_t atNs) {
    // Emptying the damage region re-arms the event, which at this report level fires only when the
    // region stops being empty. Doing it before the read means that drawing during the read raises
    // another event instead of being missed.
    xcb_damage_subtract(connection_, damage, XCB_NONE, XCB_NONE);
    const std::optional<Content> content = readBack(connection_, window, width, height);
    if (!content) return false;
    // Compared with the last entry only, so contents A, B, A make three entries.
    if (seen.empty() || seen.back().content.hash != content->hash) {
      if (!seen.empty()) seen.back().content.pixels.clear();  // only the last one is kept
      seen.push_back({atNs, *content, residentKb(pid)});
      lastChange = Clock::now();
    }
    return true;
  };

  const int fd = xcb_get_file_descriptor(connection_);
  for (;;) {
    const auto now = Clock::now();
    // The quiet time counts only once the window shows more than one colour, so a blank window
    // pausing before its first real frame does not end the loop.
    const bool hasContent = !seen.empty() && !seen.back().content.uniform;
    if (now >= deadline || (hasContent && now - lastChange >= quiet)) break;
    auto wait = deadline - now;
    // With `quiet` at 500 ms and the last change 200 ms ago, the wait is at most 300 ms.
    if (hasContent) wait = std::min<Clock::duration>(wait, quiet - (now - lastChange));
    xcb_generic_event_t* raw = xcb_poll_for_event(connection_);
    if (!raw) {
      if (xcb_connection_has_error(connection_)) throw std::runtime_error("lost the X server");
      pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
      // The cast rounds down; the extra millisecond keeps a remainder under 1 ms from becoming a
      // zero timeout and a busy loop.
      poll(&p, 1, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) + 1);
      continue;
    }
    const auto event = owned(raw);
    const std::int64_t atNs = monotonicNs();
    // The top bit only marks events that a client sent with SendEvent.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_MAP_NOTIFY && window == XCB_NONE) {
      const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
      // Override-redirect windows are those the window manager leaves alone, such as menus and
      // tooltips.
      if (map->override_redirect || !ownedBy(map->window, pid)) continue;
      window = map->window;
      timeline.mappedNs = atNs;
      const auto geometry =
          owned(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
      if (!geometry) break;
      width = geometry->width;
      height = geometry->height;
      damage = xcb_generate_id(connection_);
      xcb_damage_create(connection_, damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
      // What the program drew before the damage object existed would raise no event; it is
      // timed when it is read, not when the window was mapped.
      if (!look(monotonicNs())) break;
    } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY && window != XCB_NONE) {
      const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event.get());
      if (notify->drawable == window && !look(atNs)) break;
    } else if (type == XCB_DESTROY_NOTIFY && window != XCB_NONE) {
      if (reinterpret_cast<const xcb_destroy_notify_event_t*>(event.get())->window == window) break;
    }
  }
  if (damage != XCB_NONE) {
    xcb_damage_destroy(connection_, damage);
    xcb_flush(connection_);
  }
  if (window == XCB_NONE)
    throw std::runtime_error("no window of process " + std::to_string(pid) + " was mapped in time");

  timeline.distinctFrames = static_cast<int>(seen.size());
  timeline.width = width;
  timeline.height = height;
  if (!seen.empty()) timeline.finalPixels = std::move(seen.back().content.pixels);
  // For a blank window, then picture A, then picture B, the first content is A and the final one
  // B.
  for (const Seen& s : seen)
    if (!s.content.uniform) {
      timeline.firstContentNs = s.atNs;
      break;
    }
  // The final time is when the last content first appeared: with A, B, A it is that of the first
  // A.
  if (!seen.empty() && !seen.back().content.uniform)
    for (const Seen& s : seen)
      if (s.content.hash == seen.back().content.hash) {
        timeline.finalContentNs = s.atNs;
        timeline.rssKbAtFinal = s.rssKb;
        break;
      }
  return timeline;
}

bool writePpm(const ScreenTimeline& timeline, const std::string& path) {
  const auto size = static_cast<std::size_t>(timeline.width) * static_cast<std::size_t>(timeline.height);
  if (size == 0 || timeline.finalPixels.size() < size * 4) return false;
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << timeline.width << ' ' << timeline.height << "\n255\n";
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t* pixel = &timeline.finalPixels[i * 4];
    // Pixels are taken as blue, green, red and an unused byte; PPM wants red, green, blue.
    const char rgb[3] = {static_cast<char>(pixel[2]), static_cast<char>(pixel[1]),
                         static_cast<char>(pixel[0])};
    out.write(rgb, 3);
  }
  return static_cast<bool>(out);
}

}  // namespace bench
