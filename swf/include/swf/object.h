#pragma once

#include <cstdint>
#include <memory>

namespace swf {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

namespace detail {
class Output;
}

// Common base of every object a maker returns; release with swf::destroy.
// No destructor touches another library object, so any release order is safe.
class Object {
  public:
    virtual ~Object();
    Object(const Object &) = delete;
    Object &operator=(const Object &) = delete;

  protected:
    Object();
};

void destroy(Object *object) noexcept;

// The library's deleter, so that a std::unique_ptr owns what a maker returns.
struct Deleter {
    void operator()(Object *object) const noexcept { destroy(object); }
};
template <class T> using Owner = std::unique_ptr<T, Deleter>;

// Anything that can be placed: shape, bitmap, movie clip, text, text field.
class Character : public Object {
  public:
    // Size in user units.
    float width() const noexcept;
    float height() const noexcept;

    // Writer hooks: check what this character reaches (false on a cycle),
    // then write its definitions and return the id to place, or -1.
    virtual bool visit(detail::Output &out) const;
    virtual int define(detail::Output &out) const = 0;
    // Called each time the character is added to a movie or clip.
    virtual void placed() noexcept {}

  protected:
    Character() = default;
    virtual double width_twips() const noexcept { return 0; }
    virtual double height_twips() const noexcept { return 0; }
};

} // namespace swf
