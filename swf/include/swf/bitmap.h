#pragma once

#include "swf/object.h"

#include <cstdio>
#include <vector>

namespace swf {

class Input;

// A lossless (zlib ARGB, premultiplied) or JPEG bitmap. Placed as a
// character it shows one pixel per user unit from (0, 0).
class Bitmap : public Character {
  public:
    enum class Kind { lossless, jpeg };

    // w x h pixels of A, R, G, B bytes, premultiplied, rows from the top.
    // Source format 0 (ARGB) and destination 3 (lossless with alpha) only.
    // The pixels are compressed at once; the caller keeps its buffer.
    static Bitmap *from_raw(const std::uint8_t *pixels, int src_format, int dst_format,
                            std::uint16_t width, std::uint16_t height) noexcept;
    // PNG decoded at once; any failure gives null silently.
    static Bitmap *from_png(Input *input) noexcept;
    static Bitmap *from_png_file(const char *path) noexcept;
    // No GIF support: the error handler is called and the result is null.
    static Bitmap *from_gif(Input *input) noexcept;
    static Bitmap *from_gif_file(const char *path) noexcept;
    // JPEG bytes embedded as read. On success the stream is read and closed
    // (the bitmap takes it over); on failure it is left open and untouched.
    static Bitmap *from_jpeg_stream(std::FILE *stream) noexcept;
    static Bitmap *from_jpeg(Input *input) noexcept;

    int width() const noexcept { return width_; }
    int height() const noexcept { return height_; }
    Kind kind() const noexcept { return kind_; }
    // Lossless: zlib of the premultiplied ARGB rows. JPEG: the file bytes.
    const std::vector<std::uint8_t> &data() const noexcept { return data_; }

    // Writes the bitmap's own tag once and returns its id, or -1.
    int define_bits(detail::Output &out) const;
    int define(detail::Output &out) const override;

  protected:
    double width_twips() const noexcept override;
    double height_twips() const noexcept override;

  private:
    Bitmap() = default;
    friend struct BitmapMaker;
    Kind kind_ = Kind::lossless;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> data_;
};

} // namespace swf
