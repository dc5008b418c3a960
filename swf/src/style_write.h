#pragma once

#include "bits.h"
#include "swf/shape.h"

namespace swf {
class FillStyle;
}

namespace swf::detail {

class Output;

// FILLSTYLE. A gradient's matrix is mapped onto the box here; bitmaps must
// already be defined in out.
void put_fill_style(Bytes &body, const FillStyle &style, const Shape::Box &box, Output &out);
// LINESTYLE (version 3) or LINESTYLE2 (version 4).
void put_line_style(Bytes &body, const Shape::LineStyle &style, bool version4,
                    const Shape::Box &box, Output &out);

} // namespace swf::detail
