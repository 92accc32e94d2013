// What the backend's C++ calls of the page (the .js files beside it, linked in as
// emscripten libraries), and what the page calls back (morvelin_web_*). Elements are named
// by handles that the page gives out; 0 is none.
#pragma once

#include <cstdint>

extern "C" {

// Form.js
int morvelin_form_create(const char *name, const char *caption, const char *fontFamily);
void morvelin_form_layout(int form, double ratio, int deviceWidth, int deviceHeight, double fontPx);
void morvelin_form_show(int form, void *native);
void morvelin_form_set_extent(int form, int deviceWidth, int deviceHeight);
int morvelin_button_create(int form, void *button, const char *name, const char *caption,
                           int tabStop);
int morvelin_label_create(int form, const char *name, const char *caption, const char *color);
void morvelin_element_place(int element, double ratio, int left, int top, int width, int height,
                            double padding);
void morvelin_element_set_visible(int element, int visible);
// The element's border box in device pixels, rounded inwards: left, top, right, bottom.
void morvelin_element_bounds(int element, double ratio, int *box);
void morvelin_element_remove(int element);
void morvelin_focus_order(int form, const int *elements, int count);
double morvelin_device_pixel_ratio();
void morvelin_watch_ratio(int form, void *window);
// Runs morvelin_web_later(window) in a task of its own, unless the form is gone by then.
void morvelin_form_later(int form, void *window);

// Pictures.js
// The sets the page keeps its pictures in, at most `size`; returns how many. `window` is
// told of arrivals (morvelin_web_pictures_arrived).
int morvelin_picture_sets(void *window, double *sets, int size);
// Picture `name` of `set`: 1 with its place and length in `out`, or 0 while on its way.
int morvelin_picture_file(const char *name, double set, std::uint32_t *out);

// Canvas.js
void morvelin_canvas_clear(int form, int x, int y, int width, int height);
// Whether the page keeps the bitmap at `pixels`, of that size, in the canvas's order.
int morvelin_canvas_kept(int form, const std::uint32_t *pixels, int width, int height);
// Keeps `rgba` (bytes red, green, blue, alpha) as the bitmap at `pixels`.
void morvelin_canvas_keep(int form, const std::uint32_t *pixels, const std::uint32_t *rgba,
                          int width, int height);
// Puts part of a kept bitmap.
void morvelin_canvas_put(int form, const std::uint32_t *pixels, int originX, int originY, int x,
                         int y, int width, int height);

// Accessibility.js
void morvelin_pictures_named(int form, const char *name);
void morvelin_announce(int form, const char *line);

// Timer.js
int morvelin_timer_start(void *timer, int interval);
void morvelin_timer_stop(int timer);

// Application.js
void morvelin_module_path(char *path, int size);
void morvelin_show_error(const char *title, const char *text);
void morvelin_post_wake();

} // extern "C"
