#pragma once

#include "output.h"

namespace swf {
class DisplayItem;
}

namespace swf::detail {

// PlaceObject2, or PlaceObject3 when the item has filters, a blend mode or
// cache as bitmap, into tags.
void put_place(Bytes &tags, const DisplayItem &item, int character_id);

} // namespace swf::detail
