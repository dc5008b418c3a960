/*
 * Keeps the process-wide settings in one object, made on first use, and passes messages to the
 * handlers stored there. Setters refuse or adjust values out of range with a warning, which itself
 * goes through the current warning handler.
 */
#include "swf/settings.h"

#include "report.h"

#include <cstdarg>
#include <cstdio>

namespace swf {
namespace {

void default_error(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("swf error: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

void default_warning(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    std::fputs("swf warning: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
}

struct Settings {
    float scale = 20.0f;
    int threshold = 100;
    Handler error = default_error;
    Handler warning = default_warning;
};

Settings &settings() {
    static Settings s;
    return s;
}

// A va_list cannot be passed on as variadic arguments, so the text is made here, cut to 511
// characters. It goes out as the argument of "%s", so a percent sign in it is not read as a
// format.
void send(Handler handler, const char *format, std::va_list args) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    handler("%s", text);
}

} // namespace

void init() noexcept {}

// Stores nothing: version() gives 8 whatever was asked for.
void use_version(int v) noexcept {
    if (v != 8) detail::warn("SWF version %d is not supported, writing version 8", v);
}

int version() noexcept {
    return 8;
}

void set_scale(float s) noexcept {
    // Written as !(s > 0) so that NaN is refused too; the former scale stays.
    if (!(s > 0) || s > 1e9f) {
        detail::warn("scale %g ignored", static_cast<double>(s));
        return;
    }
    settings().scale = s;
}

float scale() noexcept {
    return settings().scale;
}

void set_cubic_threshold(int t) noexcept {
    if (t < 1) {
        detail::warn("cubic threshold %d raised to 1", t);
        t = 1;
    }
    settings().threshold = t;
}

int cubic_threshold() noexcept {
    return settings().threshold;
}

void set_error_handler(Handler h) noexcept {
    // Null brings the default back, so send always has a function to call.
    settings().error = h ? h : default_error;
}
void set_warning_handler(Handler h) noexcept {
    settings().warning = h ? h : default_warning;
}

namespace detail {

void warn(const char *format, ...) noexcept {
    std::va_list args;
    va_start(args, format);
    send(settings().warning, format, args);
    va_end(args);
}

void error(const char *format, ...) noexcept {
    std::va_list args;
    va_start(args, format);
    send(settings().error, format, args);
    va_end(args);
}

} // namespace detail
} // namespace swf
