#pragma once

#include <string>

namespace css {

// a equals the lower-case ASCII word b, ignoring ASCII case.
inline bool ascii_ieq(const std::string &a, const char *b) {
    std::size_t i = 0;
    for (; b[i]; ++i) {
        if (i >= a.size()) return false;
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return i == a.size();
}

} // namespace css
