#pragma once

#include "css/css.h"

namespace css {

// Links d (with whatever follows it) after the last declaration of list, using the head's
// tail hint; returns the head.
Declaration *declaration_link(Declaration *list, Declaration *d);

} // namespace css
