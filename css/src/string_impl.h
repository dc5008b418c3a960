/*
 * Holds the text behind the String pointers of the interface.
 */
#pragma once

#include "css/css.h"

#include <string>

namespace css {

struct String {
    std::string text;
};

} // namespace css
