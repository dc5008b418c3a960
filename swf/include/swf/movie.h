#pragma once

#include "swf/display.h"
#include "swf/object.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace swf {

class Action;
namespace detail {
struct Piece;
}

// An SWF 8 movie. It owns its display items and actions, never the
// characters placed in it.
class Movie : public Object {
  public:
    static Movie *create() noexcept;
    ~Movie() override;

    // Header frame count: at least this many.
    void set_number_of_frames(int frames) noexcept;
    void set_rate(float fps) noexcept;
    // Stage size in user units.
    void set_dimension(float width, float height) noexcept;
    void set_background(Rgba color) noexcept;

    DisplayItem *add(Character *character) noexcept;
    // Takes the action over (also on failure); runs in the open frame.
    bool add(Action *action) noexcept;
    void next_frame() noexcept;

    // The whole movie, uncompressed; nothing is written unless all of it can be. Bytes
    // written or -1.
    long output(std::FILE *stream) noexcept;
    // The same into memory; false on failure.
    bool serialize(std::vector<std::uint8_t> &bytes) noexcept;

  private:
    Movie() = default;
    // The movie into bytes, or with pieces into bytes and the pieces that go between them.
    bool build(std::vector<std::uint8_t> &bytes, std::vector<detail::Piece> *pieces) noexcept;
    // Where an action runs: its frame, and how many items were placed before it.
    struct ActionAt {
        std::size_t frame, items_before;
    };
    DisplayList list_;
    std::vector<Owner<Action>> actions_;
    std::vector<ActionAt> action_at_; // one per action
    // Items placed before each frame ended; the open frame holds the rest.
    std::vector<std::size_t> frame_ends_;
    int declared_frames_ = 1;
    std::uint16_t rate_ = 12 * 256;
    std::int32_t width_ = 0, height_ = 0; // twips
    std::optional<Rgba> background_;
};

} // namespace swf
