#pragma once

#include <string>
#include <string_view>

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

inline bool is_css_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// Calls f with each word of a white-space separated list (a class attribute), in order;
// stops early when f returns true, and then returns true.
template <class F> bool for_each_word(std::string_view list, F f) {
    std::size_t i = 0;
    while (i < list.size()) {
        while (i < list.size() && is_css_space(list[i]))
            ++i;
        std::size_t j = i;
        while (j < list.size() && !is_css_space(list[j]))
            ++j;
        if (j > i && f(list.substr(i, j - i))) return true;
        i = j;
    }
    return false;
}

} // namespace css
