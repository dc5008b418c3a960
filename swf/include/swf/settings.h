#pragma once

// Process-wide writer settings, shared by every movie. Shapes may be drawn on several
// threads at once; change a setting only while none is being drawn.

namespace swf {

// Message callbacks; the library always calls handler("%s", text).
using Handler = void (*)(const char *format, ...);

void init() noexcept;
// Only SWF 8 is written; any other value is ignored with a warning.
void use_version(int version) noexcept;
int version() noexcept;
// Twips per user unit (20 by default), applied when a call is made.
void set_scale(float scale) noexcept;
float scale() noexcept;
// Accuracy of cubic curves in twentieths of a twip (100 by default).
void set_cubic_threshold(int threshold) noexcept;
int cubic_threshold() noexcept;
// A null handler restores the default, which prints to standard error.
void set_error_handler(Handler handler) noexcept;
void set_warning_handler(Handler handler) noexcept;

} // namespace swf
