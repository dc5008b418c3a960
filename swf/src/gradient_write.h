#pragma once

#include "bits.h"

namespace swf {
class Gradient;
}

namespace swf::detail {

// GRADIENT, or FOCALGRADIENT with its focal point.
void put_gradient(Bytes &out, const Gradient &g, bool focal);

} // namespace swf::detail
