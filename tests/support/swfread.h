// An SWF reader for the tests, written from the public file format and sharing
// nothing with the writer in swf/, so that a fault made the same way on both
// sides cannot hide. It never throws and never crashes on malformed input:
// every inconsistency becomes a warning string in the result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace swfread {

// Tag codes the reader decodes.
enum Code : std::uint16_t {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kPlaceObject = 4,
    kRemoveObject = 5,
    kDefineBits = 6,
    kJpegTables = 8,
    kSetBackgroundColor = 9,
    kDefineFont = 10,
    kDefineText = 11,
    kDoAction = 12,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kDefineFont2 = 48,
    kFileAttributes = 69,
    kPlaceObject3 = 70,
    kDefineFont3 = 75,
    kDefineShape4 = 83,
};

// Name of a tag code ("DefineShape4"), or "Unknown(N)".
std::string tag_name(std::uint16_t code);

struct Rect {
    std::int32_t xmin = 0, xmax = 0, ymin = 0, ymax = 0; // twips, in file order
    unsigned nbits = 0;                                  // field width read (not compared by ==)
    bool operator==(const Rect &o) const {
        return xmin == o.xmin && xmax == o.xmax && ymin == o.ymin && ymax == o.ymax;
    }
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Rgba &) const = default;
};

// x' = a x + c y + tx, y' = b x + d y + ty (tx, ty in twips).
struct Matrix {
    bool has_scale = false, has_rotate = false;
    std::int32_t scale_x = 65536, scale_y = 65536;   // raw 16.16
    std::int32_t rotate_skew0 = 0, rotate_skew1 = 0; // raw 16.16 (b, c)
    std::int32_t tx = 0, ty = 0;
    unsigned scale_bits = 0, rotate_bits = 0, translate_bits = 0;
    double a() const { return scale_x / 65536.0; }
    double b() const { return rotate_skew0 / 65536.0; }
    double c() const { return rotate_skew1 / 65536.0; }
    double d() const { return scale_y / 65536.0; }
    // Applies the matrix to a point in twips.
    void apply(double x, double y, double &ox, double &oy) const;
};

// Raw 8.8 terms: 256 is a factor of 1.0.
struct ColorTransform {
    bool has_add = false, has_mult = false, with_alpha = true;
    std::int32_t mult[4] = {256, 256, 256, 256}; // r, g, b, a
    std::int32_t add[4] = {0, 0, 0, 0};
    unsigned nbits = 0;
    double alpha_factor() const { return mult[3] / 256.0; }
};

struct GradientRecord {
    std::uint8_t ratio = 0;
    Rgba color;
};

struct Gradient {
    unsigned spread = 0;        // 0 pad, 1 reflect, 2 repeat
    unsigned interpolation = 0; // 0 normal RGB, 1 linear RGB
    std::vector<GradientRecord> records;
    bool focal = false;
    std::int16_t focal_raw = 0; // 8.8
    double focal_point() const { return focal_raw / 256.0; }
};

struct FillStyle {
    std::uint8_t type = 0; // 0x00 solid, 0x10 linear, 0x12 radial, 0x13 focal, 0x40-0x43 bitmap
    Rgba color;            // solid
    Matrix matrix;         // gradient and bitmap
    Gradient gradient;     // gradient
    std::uint16_t bitmap_id = 0;
    bool is_gradient() const { return type == 0x10 || type == 0x12 || type == 0x13; }
    bool is_bitmap() const { return type >= 0x40 && type <= 0x43; }
};

struct LineStyle {
    std::uint16_t width = 0; // twips
    Rgba color;
    bool is_line2 = false;
    std::uint16_t flags = 0; // LINESTYLE2 word in file order (first byte high)
    unsigned start_cap = 0, join = 0,
             end_cap = 0; // caps 0 round 1 none 2 square; join 0 round 1 bevel 2 miter
    bool has_fill = false, no_hscale = false, no_vscale = false, pixel_hinting = false,
         no_close = false;
    bool has_miter = false;
    std::uint16_t miter_raw = 0; // 8.8
    double miter() const { return miter_raw / 256.0; }
    std::optional<FillStyle> fill; // when has_fill
};

struct ShapeRecord {
    enum Kind { kStyleChange, kStraight, kCurved } kind = kStyleChange;
    // Style change.
    bool has_new_styles = false, has_line = false, has_fill1 = false, has_fill0 = false,
         has_move = false;
    std::int32_t move_x = 0, move_y = 0; // absolute, twips
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    std::vector<FillStyle> new_fills;
    std::vector<LineStyle> new_lines;
    // Edges: deltas as stored (curve: control from the pen, anchor from the control).
    bool general_line = false, vertical_line = false;
    std::int32_t dx = 0, dy = 0;                     // straight
    std::int32_t cdx = 0, cdy = 0, adx = 0, ady = 0; // curved
    unsigned num_bits = 0;                           // edge field width (NumBits + 2)
    // Absolute pen positions in twips: start, control (curve), end.
    std::int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0;
};

// A shape (DefineShape 1 to 4) or a glyph outline (no styles of its own).
struct Shape {
    std::uint16_t id = 0;
    int version = 0; // 1 to 4; 0 for a glyph
    Rect bounds;
    bool has_edge_bounds = false; // DefineShape4
    Rect edge_bounds;
    std::uint8_t shape_flags = 0; // DefineShape4 byte
    bool uses_fill_winding_rule = false, uses_non_scaling_strokes = false,
         uses_scaling_strokes = false;
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;
    unsigned num_fill_bits = 0, num_line_bits = 0;
    std::vector<ShapeRecord> records; // the end record is not kept
};

// One edge with the styles in force, after new style arrays have been
// applied (style_group counts StateNewStyles records before it).
struct Edge {
    bool curved = false;
    std::int32_t x0 = 0, y0 = 0, cx = 0, cy = 0, x1 = 0, y1 = 0; // twips
    std::uint32_t fill0 = 0, fill1 = 0, line = 0;
    unsigned style_group = 0;
    bool operator==(const Edge &) const = default;
};

struct Bitmap {
    std::uint16_t id = 0;
    std::uint16_t code = 0;  // tag code
    std::uint8_t format = 0; // lossless: 3 colormapped, 4 15-bit, 5 32-bit
    std::uint16_t width = 0, height = 0;
    std::uint16_t color_table_size = 0; // format 3: entries (stored value + 1)
    bool inflated = false;              // zlib data decoded
    std::vector<std::uint8_t> pixels;   // lossless: inflated data as stored
    std::vector<std::uint8_t> jpeg;     // JPEG tags: the image bytes
    std::vector<std::uint8_t> alpha;    // DefineBitsJPEG3: inflated alpha
};

struct JpegTables {
    std::vector<std::uint8_t> data;
};

struct Filter {
    std::uint8_t id = 0;           // 6 colour matrix
    float matrix[20] = {};         // colour matrix, row-major R, G, B, A
    std::vector<std::uint8_t> raw; // other filters: their bytes
};

struct Place {
    int version = 2; // 1, 2 or 3
    bool has_clip_actions = false, has_clip_depth = false, has_name = false, has_ratio = false,
         has_cxform = false, has_matrix = false, has_character = false, move = false;
    bool has_image = false, has_class_name = false, has_cache_as_bitmap = false,
         has_blend_mode = false, has_filter_list = false; // PlaceObject3
    std::uint16_t depth = 0;
    std::uint16_t character_id = 0;
    Matrix matrix;
    ColorTransform cxform;
    std::uint16_t ratio = 0;
    std::string name;
    std::uint16_t clip_depth = 0;
    std::string class_name;
    std::vector<Filter> filters;
    std::uint8_t blend_mode = 0;
    bool bitmap_cache_read = false;
    std::uint8_t bitmap_cache = 0;
};

struct Remove {
    std::uint16_t character_id = 0; // RemoveObject only
    std::uint16_t depth = 0;
};

struct ActionRecord {
    std::uint8_t code = 0;
    std::vector<std::uint8_t> data; // payload of codes >= 0x80
};

struct DoAction {
    std::vector<std::uint8_t> bytes;   // whole tag body
    std::vector<ActionRecord> actions; // up to and without the 0 end
    bool has_end = false;
};

struct Font {
    std::uint16_t id = 0;
    int version = 1; // 1, 2 or 3
    std::uint8_t flags = 0;
    bool has_layout = false, shift_jis = false, small_text = false, ansi = false,
         wide_offsets = false, wide_codes = false, italic = false, bold = false;
    std::uint8_t language = 0;
    std::string name;
    std::vector<std::uint32_t> offsets;
    std::uint32_t code_table_offset = 0;
    std::vector<Shape> glyphs;
    std::vector<std::uint16_t> codes;
    std::int16_t ascent = 0, descent = 0, leading = 0;
    std::vector<std::int16_t> advances;
    std::vector<Rect> glyph_bounds;
    std::uint16_t kerning_count = 0;
};

struct TextGlyph {
    std::uint32_t index = 0;
    std::int32_t advance = 0;
};

struct TextRecord {
    std::uint8_t flags = 0;
    bool has_font = false, has_color = false, has_y = false, has_x = false;
    std::uint16_t font_id = 0;
    Rgba color;
    std::int16_t x_offset = 0, y_offset = 0;
    std::uint16_t height = 0;
    std::vector<TextGlyph> glyphs;
};

struct Text {
    std::uint16_t id = 0;
    int version = 1; // DefineText 1, DefineText2 2 (RGBA)
    Rect bounds;
    Matrix matrix;
    unsigned glyph_bits = 0, advance_bits = 0;
    std::vector<TextRecord> records;
};

struct EditText {
    std::uint16_t id = 0;
    Rect bounds;
    std::uint16_t flags = 0; // first byte high
    bool has_text = false, word_wrap = false, multiline = false, password = false,
         read_only = false, has_color = false, has_max_length = false, has_font = false,
         has_font_class = false, auto_size = false, has_layout = false, no_select = false,
         border = false, was_static = false, html = false, use_outlines = false;
    std::uint16_t font_id = 0, font_height = 0;
    std::string font_class;
    Rgba color;
    std::uint16_t max_length = 0;
    std::uint8_t align = 0;
    std::uint16_t left_margin = 0, right_margin = 0, indent = 0;
    std::int16_t leading = 0;
    std::string variable_name, initial_text;
};

struct FileAttributes {
    std::uint32_t flags = 0; // the four bytes, little-endian
    bool use_network = false, as3 = false, has_metadata = false;
};

struct BackgroundColor {
    Rgba color;
};

struct Tag;

struct Sprite {
    std::uint16_t id = 0;
    std::uint16_t frame_count = 0;
    std::vector<Tag> tags;
};

using Decoded = std::variant<std::monostate, FileAttributes, BackgroundColor, Shape, Bitmap,
                             JpegTables, Sprite, Place, Remove, DoAction, Font, Text, EditText>;

struct Tag {
    std::uint16_t code = 0;
    std::string name;
    std::uint32_t length = 0;       // body length from the header
    std::size_t offset = 0;         // of the tag header, in the (inflated) file
    std::size_t body_offset = 0;    // of the body
    bool long_form = false;         // 0x3F and a UI32
    std::vector<std::uint8_t> body; // what the file holds (short when truncated)
    Decoded data;

    const Shape *shape() const { return std::get_if<Shape>(&data); }
    const Bitmap *bitmap() const { return std::get_if<Bitmap>(&data); }
    const Sprite *sprite() const { return std::get_if<Sprite>(&data); }
    const Place *place() const { return std::get_if<Place>(&data); }
    const Remove *remove() const { return std::get_if<Remove>(&data); }
    const DoAction *action() const { return std::get_if<DoAction>(&data); }
    const Font *font() const { return std::get_if<Font>(&data); }
    const Text *text() const { return std::get_if<Text>(&data); }
    const EditText *edit_text() const { return std::get_if<EditText>(&data); }
    const FileAttributes *file_attributes() const { return std::get_if<FileAttributes>(&data); }
    const BackgroundColor *background() const { return std::get_if<BackgroundColor>(&data); }
    const JpegTables *jpeg_tables() const { return std::get_if<JpegTables>(&data); }
    // The character id a definition tag defines, if it is one.
    std::optional<std::uint16_t> defined_id() const;
};

struct Header {
    std::string signature; // "FWS", "CWS" (or what the file holds)
    bool compressed = false;
    std::uint8_t version = 0;
    std::uint32_t file_length = 0;    // as declared
    std::size_t actual_length = 0;    // of the whole file after inflating
    Rect frame;                       // twips
    std::uint16_t frame_rate_raw = 0; // 8.8
    double frame_rate() const { return frame_rate_raw / 256.0; }
    std::uint16_t frame_count = 0;
    std::size_t header_size = 0; // bytes before the first tag
};

struct Movie {
    bool ok = false; // false: no header could be read (the reason is in error)
    std::string error;
    Header header;
    std::vector<Tag> tags;
    std::vector<std::string> warnings;
    std::size_t frames = 0; // ShowFrame tags at the top level
};

// Parse a whole movie (FWS, or CWS inflated with zlib).
Movie parse(std::span<const std::uint8_t> bytes);
Movie parse_file(const std::string &path);
// Everything a stdio stream holds, from its start (a tmpfile() the writer
// wrote to, for example); the position is left at the end.
Movie parse_stream(std::FILE *stream);

// Decode a single tag body as the reader would inside a movie, for tests of
// one record. Warnings are appended to `warnings`.
Tag parse_tag(std::uint16_t code, std::span<const std::uint8_t> body,
              std::vector<std::string> &warnings);

// --- Helpers for tests -----------------------------------------------------

// Tags of a code in a list (not looking inside sprites).
std::vector<const Tag *> find_tags(const std::vector<Tag> &tags, std::uint16_t code);
// Tags of a code at every level, sprites included, in file order.
std::vector<const Tag *> find_tags_deep(const Movie &movie, std::uint16_t code);
// Visits every tag, entering sprites; level 0 is the top.
void walk(const std::vector<Tag> &tags, const std::function<void(const Tag &tag, int level)> &visit,
          int level = 0);
// Definition tags by character id (the first definition of each id).
std::map<std::uint16_t, const Tag *> characters(const Movie &movie);
const Tag *find_character(const Movie &movie, std::uint16_t id);
// Placements in a tag list (a movie's or a sprite's), in order.
std::vector<const Place *> placements(const std::vector<Tag> &tags);

// The characters of a static text, through the code tables of the fonts its
// records select (fonts looked up in the movie), as UTF-8; a glyph index with
// no code becomes U+FFFD.
std::string text_utf8(const Movie &movie, const Text &text);

// Action records one per line, "Name" or "Name args": Push values typed as
// string "s", int 5, double 1.5, float 1.5, bool true, null, undefined,
// register r2, constant c3; branch offsets signed ("Jump +12"); unknown codes
// as "Action0xNN" with their payload size.
std::string disassemble(const DoAction &action);


// A shape's edges in twips with absolute positions.
std::vector<Edge> outline(const Shape &shape);
std::size_t edge_count(const Shape &shape);
// Bounds of all edge points (end points, and control points when asked);
// none for a shape without edges.
std::optional<Rect> edge_extent(const Shape &shape, bool with_control_points = true);

// File-level checks: signature FWS and version 8 expected, FileLength equal to
// the size, FileAttributes first, End last, ids unique and defined before their
// first use, frame counts agreeing, edge end points inside ShapeBounds (and
// EdgeBounds) within a twip. Returns the problems found (empty: none), the
// parse warnings included.
std::vector<std::string> check_movie(const Movie &movie, int expected_version = 8);

// Readable values in test failure messages.
void PrintTo(const Rect &r, std::ostream *os);
void PrintTo(const Rgba &c, std::ostream *os);
void PrintTo(const Edge &e, std::ostream *os);

} // namespace swfread
