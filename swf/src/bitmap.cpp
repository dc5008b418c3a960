/*
 * Builds bitmaps from raw pixels, PNG or JPEG data and writes them to the movie. A Bitmap holds
 * its data ready for the tag, either zlib-packed pixels or JPEG bytes, so writing only copies it
 * behind a small header. define_bits writes that data for fills to refer to, while define adds a
 * rectangle shape filled with it, for a bitmap placed as a character itself. Both first look for
 * an id the output has already given.
 */
#include "swf/bitmap.h"

#include "bitmap_make.h"
#include "output.h"
#include "report.h"
#include "swf/input.h"
#include "swf/settings.h"
#include "swf/shape.h"
#include "swf/style.h"

#include <memory>
#include <new>
#include <zlib.h>

namespace swf {

Bitmap *BitmapMaker::lossless(const std::uint8_t *argb, int width, int height) noexcept {
    try {
        std::unique_ptr<Bitmap> b(new Bitmap);
        b->kind_ = Bitmap::Kind::lossless;
        b->width_ = width;
        b->height_ = height;
        // Four bytes a pixel, widened before multiplying: 3 by 2 pixels make 24 bytes.
        uLong size = static_cast<uLong>(width) * static_cast<uLong>(height) * 4;
        uLongf packed = compressBound(size);
        b->data_.resize(packed);
        // packed goes in as the room available, compressBound's worst case, and comes out as the
        // length used, to which the vector is then cut.
        if (compress2(b->data_.data(), &packed, argb, size, Z_DEFAULT_COMPRESSION) != Z_OK)
            return nullptr;
        b->data_.resize(packed);
        b->data_.shrink_to_fit();
        return b.release();
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

Bitmap *BitmapMaker::jpeg(std::vector<std::uint8_t> &&bytes, int width, int height) noexcept {
    auto *b = new (std::nothrow) Bitmap;
    if (!b) return nullptr;
    b->kind_ = Bitmap::Kind::jpeg;
    b->width_ = width;
    b->height_ = height;
    b->data_ = std::move(bytes);
    return b;
}

Bitmap *Bitmap::from_raw(const std::uint8_t *pixels, int src_format, int dst_format,
                         std::uint16_t width, std::uint16_t height) noexcept {
    if (!pixels) {
        detail::error("raw bitmap without pixels");
        return nullptr;
    }
    // Format 0 to format 3 is the one pair taken, since the pixels go to the packer as they are,
    // with no conversion.
    if (src_format != 0 || dst_format != 3) {
        detail::warn("raw bitmap formats %d -> %d are not supported", src_format, dst_format);
        return nullptr;
    }
    if (width == 0 || height == 0) {
        detail::warn("raw bitmap of %ux%u pixels", unsigned{width}, unsigned{height});
        return nullptr;
    }
    return BitmapMaker::lossless(pixels, width, height);
}

Bitmap *Bitmap::from_png(Input *input) noexcept {
    if (!input) return nullptr;
    return detail::decode_png(input->data(), input->size());
}

Bitmap *Bitmap::from_png_file(const char *path) noexcept {
    std::vector<std::uint8_t> bytes;
    if (!detail::read_file(path, bytes)) return nullptr;
    return detail::decode_png(bytes.data(), bytes.size());
}

Bitmap *Bitmap::from_gif(Input *) noexcept {
    detail::error("GIF images are not supported");
    return nullptr;
}

Bitmap *Bitmap::from_gif_file(const char *) noexcept {
    detail::error("GIF images are not supported");
    return nullptr;
}

Bitmap *Bitmap::from_jpeg(Input *input) noexcept {
    if (!input) return nullptr;
    return detail::embed_jpeg(input->data(), input->size());
}

// Closes the stream only on success; after a null result it is still open and the caller's to
// close.
Bitmap *Bitmap::from_jpeg_stream(std::FILE *stream) noexcept {
    if (!stream) return nullptr;
    std::vector<std::uint8_t> bytes;
    if (!detail::read_stream(stream, bytes)) return nullptr;
    Bitmap *b = detail::embed_jpeg(bytes.data(), bytes.size());
    // The bitmap holds a copy, so the stream it took over is closed now.
    if (b) std::fclose(stream);
    return b;
}

int Bitmap::define_bits(detail::Output &out) const {
    // Id 0 stands for not yet written, so a bitmap shared by several fills gets one tag.
    if (int id = out.id_of(this)) return id;
    int id = out.new_id(this);
    if (id < 0) return -1;
    detail::Bytes body;
    // The lossless header takes 7 bytes (id 2, format 1, width 2, height 2), so the body is filled
    // without growing.
    body.reserve(data_.size() + 8);
    detail::put_u16(body, static_cast<std::uint16_t>(id));
    if (kind_ == Kind::lossless) {
        detail::put_u8(body, 5); // 32-bit ARGB
        detail::put_u16(body, static_cast<std::uint16_t>(width_));
        detail::put_u16(body, static_cast<std::uint16_t>(height_));
    }
    body.insert(body.end(), data_.begin(), data_.end());
    detail::put_tag(out,
                    kind_ == Kind::lossless ? detail::TagCode::DefineBitsLossless2
                                            : detail::TagCode::DefineBitsJPEG2,
                    body, true);
    return id;
}

int Bitmap::define(detail::Output &out) const {
    // Placed directly: a rectangle of the bitmap's size filled with it, once
    // per bitmap, at one pixel per user unit.
    const void *key = reinterpret_cast<const char *>(this) + 1;
    // The key points one byte into this object: define_bits uses the address itself, and the shape
    // needs an id of its own beside the one for the bits.
    if (int id = out.id_of(key)) return id;
    // The bits' tag must stand before the shape that refers to it.
    if (define_bits(out) < 0) return -1;
    Owner<FillStyle> fill(
        FillStyle::create_bitmap(const_cast<Bitmap *>(this), FillStyle::clipped_bitmap));
    Owner<Shape> shape(Shape::create());
    if (!fill || !shape) {
        out.failed = true;
        return -1;
    }
    double s = scale();
    // Maps one pixel to s twips, matching the rectangle below: at a scale of 20, a bitmap 100
    // pixels wide fills 2000 twips.
    fill->set_matrix_twips({s, 0, 0, s, 0, 0});
    shape->add_fill_style(fill.get());
    shape->set_left_fill_style(fill.get());
    double w = width_ * s, h = height_ * s;
    shape->move_to_twips(0, 0);
    shape->line_to_twips(w, 0);
    shape->line_to_twips(w, h);
    shape->line_to_twips(0, h);
    shape->line_to_twips(0, 0);
    // The shape is freed on return, so its id is kept under the bitmap's key; a later call finds
    // it there.
    return shape->define_keyed(out, key);
}

double Bitmap::width_twips() const noexcept {
    return width_ * static_cast<double>(scale());
}
double Bitmap::height_twips() const noexcept {
    return height_ * static_cast<double>(scale());
}

} // namespace swf
