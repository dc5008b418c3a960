#pragma once

// Messages to the handlers of the settings, printf-style.

namespace swf::detail {

[[gnu::format(printf, 1, 2)]] void warn(const char *format, ...) noexcept;
[[gnu::format(printf, 1, 2)]] void error(const char *format, ...) noexcept;

} // namespace swf::detail
