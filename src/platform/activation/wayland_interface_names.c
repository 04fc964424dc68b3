/* Stand-ins for libwayland-client's wl_seat and wl_surface interfaces in the generated
 * xdg-activation code, so that the program does not link libwayland-client (loaded at
 * start-up otherwise, on X11 as well); it is opened on the first Wayland launch instead.
 * The generated code names these only as the types of object arguments, which libwayland
 * reads for events it receives; the protocol's only event carries a string. */
#include <wayland-util.h>

const struct wl_interface zelvar_wl_seat_interface = {"wl_seat", 8, 0, NULL, 0, NULL};
const struct wl_interface zelvar_wl_surface_interface = {"wl_surface", 5, 0, NULL, 0, NULL};
