#include "swf/movie.h"

#include "geom.h"
#include "output.h"
#include "place.h"
#include "report.h"
#include "swf/action.h"
#include "swf/settings.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace swf {
namespace {

std::int32_t stage_twips(float v) {
    double t = static_cast<double>(v) * scale();
    if (!(t >= 0)) {
        detail::warn("stage size %g clamped to 0", static_cast<double>(v));
        return 0;
    }
    return detail::to_twips(t);
}

} // namespace

Movie *Movie::create() noexcept {
    return new (std::nothrow) Movie;
}

Movie::~Movie() = default;

void Movie::set_number_of_frames(int frames) noexcept {
    declared_frames_ = frames < 0 ? 0 : frames > 65535 ? 65535 : frames;
}

void Movie::set_rate(float fps) noexcept {
    rate_ = detail::to_ufixed8(fps);
}

void Movie::set_dimension(float width, float height) noexcept {
    width_ = stage_twips(width);
    height_ = stage_twips(height);
}

void Movie::set_background(Rgba color) noexcept {
    background_ = color;
}

DisplayItem *Movie::add(Character *character) noexcept {
    DisplayItem *item = list_.add(character);
    if (!item) return nullptr;
    character->placed();
    return item;
}

bool Movie::add(Action *action) noexcept {
    Owner<Action> owned(action);
    if (!action) {
        detail::error("no action to add");
        return false;
    }
    try {
        action_at_.push_back({frame_ends_.size(), list_.items().size()});
        actions_.push_back(std::move(owned));
        return true;
    } catch (const std::bad_alloc &) {
        if (action_at_.size() > actions_.size()) action_at_.pop_back();
        return false;
    }
}

void Movie::next_frame() noexcept {
    try {
        frame_ends_.push_back(list_.items().size());
    } catch (const std::bad_alloc &) {
    }
}

bool Movie::serialize(std::vector<std::uint8_t> &bytes) noexcept {
    return build(bytes, nullptr);
}

bool Movie::build(std::vector<std::uint8_t> &bytes, std::vector<detail::Piece> *pieces) noexcept {
    try {
        detail::Output out;
        out.pieces = pieces;
        for (const auto &item : list_.items())
            if (!item->character()->visit(out)) return false;
        out.finish_fonts();
        if (pieces) {
            try {
                pieces->reserve(out.expected_pieces);
            } catch (const std::bad_alloc &) {
            }
        }
        // Mostly a definition for each placement.
        out.expect_ids(list_.items().size());

        // The header goes in front of the tags, so the finished movie is the tag buffer
        // itself; its length and frame count are filled in at the end.
        detail::Bytes &movie = out.tags;
        try {
            // Room for what the walk expects and for the placements (at most a plain one's
            // size each; the room a shorter one leaves is never touched), so the buffer is
            // not copied and re-allocated as it grows; bounded, as a shape placed many times
            // is counted each time.
            const std::size_t places = list_.items().size() * (7 + detail::matrix_room);
            movie.reserve(
                std::min<std::size_t>(out.expected_size + places + 64, std::size_t{64} << 20));
        } catch (const std::bad_alloc &) {
        }
        movie = {'F', 'W', 'S', 8, 0, 0, 0, 0};
        detail::put_rect(movie, detail::Rect{0, width_, 0, height_});
        detail::put_u16(movie, rate_);
        const std::size_t frame_count_at = movie.size();
        detail::put_u16(movie, 0);

        detail::put_tag(out, detail::TagCode::FileAttributes, detail::Bytes{0, 0, 0, 0});
        if (background_)
            detail::put_tag(out, detail::TagCode::SetBackgroundColor,
                            detail::Bytes{background_->r, background_->g, background_->b});
        // The open frame counts when something was put into it.
        const auto &items = list_.items();
        const std::size_t open = frame_ends_.size();
        const std::size_t open_start = open == 0 ? 0 : frame_ends_.back();
        const bool open_used =
            items.size() > open_start || (!action_at_.empty() && action_at_.back().frame == open);
        std::size_t frames = open + (open_used ? 1 : 0);
        std::size_t shown = 0;
        std::size_t next_item = 0, next_action = 0;
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t end = f < open ? frame_ends_[f] : items.size();
            // In call order: an action goes before the items placed after it.
            for (;;) {
                const bool action_due = next_action < actions_.size() &&
                                        action_at_[next_action].frame == f &&
                                        action_at_[next_action].items_before <= next_item;
                if (action_due) {
                    detail::Bytes body = actions_[next_action++]->bytes();
                    body.push_back(0);
                    detail::put_tag(out, detail::TagCode::DoAction, body);
                } else if (next_item < end) {
                    // A large movie's characters and their slots in the id table are out
                    // of the cache by their turn: asked for a few items ahead.
                    if (next_item + 4 < items.size()) {
                        const Character *ahead = items[next_item + 4]->character();
                        __builtin_prefetch(ahead);
                        out.prefetch_id(ahead);
                    }
                    const DisplayItem &item = *items[next_item++];
                    int id = item.character()->define(out);
                    if (id < 0 || out.failed) return false;
                    detail::put_place(out.tags, item, id);
                } else {
                    break;
                }
            }
            detail::put_tag(out, detail::TagCode::ShowFrame, detail::Bytes{});
            ++shown;
        }
        for (; shown < static_cast<std::size_t>(declared_frames_); ++shown)
            detail::put_tag(out, detail::TagCode::ShowFrame, detail::Bytes{});
        detail::put_tag(out, detail::TagCode::End, detail::Bytes{});
        if (out.failed) return false;
        if (shown > 65535) {
            detail::error("more than 65535 frames");
            return false;
        }

        std::size_t total = movie.size() + out.pieces_size;
        if (total > 0xFFFFFFFFu) {
            detail::error("movie larger than 4 GiB");
            return false;
        }
        for (int i = 0; i < 4; ++i)
            movie[4 + i] = static_cast<std::uint8_t>(total >> (8 * i));
        movie[frame_count_at] = static_cast<std::uint8_t>(shown);
        movie[frame_count_at + 1] = static_cast<std::uint8_t>(shown >> 8);
        bytes = std::move(movie);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

namespace {

// Gathers the movie's parts into a buffer of modest size, written whenever it fills: the
// parts are mostly small, and a buffer used again stays in memory already touched. Without
// room for the buffer, the parts go out as they are.
class ChunkWriter {
  public:
    explicit ChunkWriter(std::FILE *stream) noexcept : stream_(stream) {
        try {
            buffer_.resize(256 * 1024);
        } catch (const std::bad_alloc &) {
        }
    }
    bool put(const std::uint8_t *data, std::size_t size) {
        const std::size_t room = buffer_.size();
        while (size > 0) {
            if (used_ == 0 && size >= room) return write(data, size); // large: as it is
            const std::size_t n = std::min(size, room - used_);
            std::copy(data, data + n, buffer_.data() + used_);
            used_ += n;
            data += n;
            size -= n;
            if (used_ == room && !flush()) return false;
        }
        return true;
    }
    bool flush() {
        const std::size_t n = used_;
        used_ = 0;
        return write(buffer_.data(), n);
    }

  private:
    bool write(const std::uint8_t *data, std::size_t size) {
        return std::fwrite(data, 1, size, stream_) == size;
    }
    std::FILE *stream_;
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
};

// Reserves the movie's blocks in a regular file that it is about to fill from the start.
// Without them, ext4 allocates at writeback, and a rename of the file over another makes it
// flush the whole file first (2 ms for a 1.7 MB movie). The size stays as it is: a write
// that fails leaves only what was written. Any failure only leaves the file as it was.
void reserve(std::FILE *stream, std::size_t size) {
#ifdef __linux__
    const int fd = fileno(stream);
    struct stat info;
    if (fd < 0 || std::ftell(stream) != 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != 0)
        return;
    (void)fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size));
#else
    (void)stream;
    (void)size;
#endif
}

} // namespace

long Movie::output(std::FILE *stream) noexcept {
    if (!stream) {
        detail::error("no stream to write the movie to");
        return -1;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<detail::Piece> pieces;
    // Built whole before the first byte goes out, so a movie that failed to build leaves
    // the file empty; the shapes' kept bodies are written from where they are.
    if (!build(bytes, &pieces)) return -1;
    std::size_t total = bytes.size();
    for (const detail::Piece &p : pieces)
        total += p.size;
    reserve(stream, total);
    ChunkWriter writer(stream);
    std::size_t from = 0;
    for (const detail::Piece &p : pieces) {
        if (!writer.put(bytes.data() + from, p.at - from) || !writer.put(p.data, p.size)) return -1;
        from = p.at;
    }
    if (!writer.put(bytes.data() + from, bytes.size() - from) || !writer.flush()) return -1;
    if (std::fflush(stream) != 0) return -1;
    return static_cast<long>(total);
}

} // namespace swf
