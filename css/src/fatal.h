#pragma once

#include "css/css.h"

namespace css {

// Thrown inside the library for failures that end a whole parse (bad encoding, limits);
// every public entry point turns it back into its status.
struct Fatal {
    Status status;
};

} // namespace css
