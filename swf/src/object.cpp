/*
 * Deletes objects for callers and turns a character's twips into the caller's units, dividing by
 * the scale set at that moment, not at drawing.
 */
#include "swf/object.h"

#include "swf/settings.h"

namespace swf {

Object::Object() = default;
Object::~Object() = default;

void destroy(Object *object) noexcept {
    delete object;
}

float Character::width() const noexcept {
    return static_cast<float>(width_twips() / scale());
}
float Character::height() const noexcept {
    return static_cast<float>(height_twips() / scale());
}

bool Character::visit(detail::Output &) const {
    return true;
}

} // namespace swf
