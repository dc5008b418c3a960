// Fonts read through FreeType (TrueType, OpenType and anything else it
// opens): outlines in font units, scaled to an EM of 1024 with y downwards.
// Conic segments are SWF curves as they are; cubic ones (CFF) become
// quadratics within one font unit.

#include "font_load.h"

#include "common/freetype_calls.h"

#include <algorithm>
#include <cmath>

namespace swf::detail {
namespace {

// State passed through FreeType's callbacks as the user pointer. The glyph is borrowed, and x and
// y keep the unrounded end of the last segment, because a cubic is delivered without its start
// point.
struct Decomposer {
    Glyph *glyph;
    double factor;
    double x = 0, y = 0; // EM units, y downwards

    std::int32_t to_em(double v) const {
        // Rounds to the nearest unit with halves away from zero, then limits the result: -2.5
        // gives -3 and 20000 gives 16383.
        return static_cast<std::int32_t>(std::clamp(std::lround(v), -16383L, 16383L));
    }
    void push(GlyphSegment::Kind kind, double px, double py, double cx = 0, double cy = 0) {
        glyph->outline.push_back({kind, to_em(px), to_em(py), to_em(cx), to_em(cy)});
        // Keeps the point before rounding, so rounding errors do not build up from one segment to
        // the next.
        x = px;
        y = py;
    }
    double fx(const FT_Vector *v) const { return static_cast<double>(v->x) * factor; }
    double fy(const FT_Vector *v) const { return -static_cast<double>(v->y) * factor; }
};

Decomposer &self(void *user) {
    return *static_cast<Decomposer *>(user);
}

// Like the other callbacks it returns 0, since any other value makes FT_Outline_Decompose stop
// with that value.
int move_to(const FT_Vector *to, void *user) {
    Decomposer &d = self(user);
    d.push(GlyphSegment::move, d.fx(to), d.fy(to));
    return 0;
}

int line_to(const FT_Vector *to, void *user) {
    Decomposer &d = self(user);
    d.push(GlyphSegment::line, d.fx(to), d.fy(to));
    return 0;
}

int conic_to(const FT_Vector *control, const FT_Vector *to, void *user) {
    Decomposer &d = self(user);
    d.push(GlyphSegment::curve, d.fx(to), d.fy(to), d.fx(control), d.fy(control));
    return 0;
}

int cubic_to(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user) {
    Decomposer &d = self(user);
    double p[4][2] = {{d.x, d.y}, {d.fx(c1), d.fy(c1)}, {d.fx(c2), d.fy(c2)}, {d.fx(to), d.fy(to)}};
    // The same closed form as shape cubics: n pieces bound the error by
    // (sqrt 3 / 36) |P3 - 3 P2 + 3 P1 - P0| / n^3, here within one unit.
    double dx = p[3][0] - 3 * p[2][0] + 3 * p[1][0] - p[0][0];
    double dy = p[3][1] - 3 * p[2][1] + 3 * p[1][1] - p[0][1];
    // For a third difference of 1000 units the error term is about 48.1 and its cube root about
    // 3.64, so four pieces are used.
    double n = std::ceil(std::cbrt(std::sqrt(3.0) / 36.0 * std::hypot(dx, dy)));
    // A cubic that is really a quadratic has a zero difference and still needs one piece; 64 caps
    // the count for huge outlines.
    int pieces = n >= 1 ? static_cast<int>(std::min(n, 64.0)) : 1;
    auto at = [&](double t, int k) {
        double u = 1 - t;
        return u * u * u * p[0][k] + 3 * u * u * t * p[1][k] + 3 * u * t * t * p[2][k] +
               t * t * t * p[3][k];
    };
    auto slope = [&](double t, int k) {
        double u = 1 - t;
        return 3 * u * u * (p[1][k] - p[0][k]) + 6 * u * t * (p[2][k] - p[1][k]) +
               3 * t * t * (p[3][k] - p[2][k]);
    };
    for (int i = 0; i < pieces; ++i) {
        double t0 = static_cast<double>(i) / pieces, t1 = static_cast<double>(i + 1) / pieces;
        double h = t1 - t0;
        // Piece control points by the derivative at both ends, then the
        // quadratic control point (3 (Q1 + Q2) - (Q0 + Q3)) / 4.
        double q[4][2];
        for (int k = 0; k < 2; ++k) {
            q[0][k] = at(t0, k);
            // The last piece ends on the given point itself, not on an evaluated one, so contours
            // close without drift.
            q[3][k] = i + 1 == pieces ? p[3][k] : at(t1, k);
            q[1][k] = q[0][k] + slope(t0, k) * h / 3;
            q[2][k] = q[3][k] - slope(t1, k) * h / 3;
        }
        double cx = (3 * (q[1][0] + q[2][0]) - (q[0][0] + q[3][0])) / 4;
        double cy = (3 * (q[1][1] + q[2][1]) - (q[0][1] + q[3][1])) / 4;
        d.push(GlyphSegment::curve, q[3][0], q[3][1], cx, cy);
    }
    return 0;
}

// Owns both the library and the face, and is not copyable because a copy would release them twice.
// The face goes first, since releasing the library also destroys its faces.
class FreeTypeSource : public GlyphSource {
  public:
    FreeTypeSource(FT_Library library, FT_Face face) : library_(library), face_(face) {}
    ~FreeTypeSource() override {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FreeTypeSource(const FreeTypeSource &) = delete;
    FreeTypeSource &operator=(const FreeTypeSource &) = delete;

    bool load(std::uint32_t code, Glyph &glyph) override {
        FT_UInt index = FT_Get_Char_Index(face_, code);
        // Index 0 is the missing-glyph box, so the character is reported as absent.
        if (index == 0) return false;
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return false;
        FT_GlyphSlot slot = face_->glyph;
        double factor = static_cast<double>(Font::em) / face_->units_per_EM;
        // FT_LOAD_NO_SCALE leaves the advance in font units: 1229 at 2048 units per EM becomes
        // 614.5 and rounds to 615.
        glyph.advance = static_cast<std::int16_t>(
            std::clamp(std::lround(slot->advance.x * factor), -32768L, 32767L));
        if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            Decomposer d{&glyph, factor};
            FT_Outline_Funcs funcs{move_to, line_to, conic_to, cubic_to, 0, 0};
            // A failed decomposition may leave half an outline, so it is dropped; the glyph still
            // loads with its advance.
            if (FT_Outline_Decompose(&slot->outline, &funcs, &d) != 0) glyph.outline.clear();
        }
        set_glyph_bounds(glyph);
        return true;
    }

  private:
    FT_Library library_;
    FT_Face face_;
};

} // namespace

bool load_freetype(const char *path, FontParts &parts) {
    FT_Library library = nullptr;
    if (!pel_freetype_load() || FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, 0, &face) != 0) {
        FT_Done_FreeType(library);
        return false;
    }
    // Bitmap-only faces have no outlines to embed.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return false;
    }
    std::unique_ptr<GlyphSource> source;
    // Until the source exists nothing else owns the handles, so a failed allocation has to release
    // them here.
    try {
        source = std::make_unique<FreeTypeSource>(library, face);
    } catch (...) {
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        throw;
    }
    double factor = static_cast<double>(Font::em) / face->units_per_EM;
    parts.name = face->family_name ? face->family_name : "";
    parts.bold = face->style_flags & FT_STYLE_FLAG_BOLD;
    parts.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    parts.ascent = static_cast<int>(std::lround(face->ascender * factor));
    // FreeType gives the descender as negative below the baseline, so the sign is turned: -400 at
    // 2048 units per EM becomes 200.
    parts.descent = static_cast<int>(std::lround(-face->descender * factor));
    parts.leading =
        static_cast<int>(std::lround((face->height - face->ascender + face->descender) * factor));
    // The face is read through the raw pointer above while the local source owns it, so an
    // exception from copying the name still releases both handles.
    parts.source = std::move(source);
    return true;
}

} // namespace swf::detail
