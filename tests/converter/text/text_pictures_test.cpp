// Text as a reader sees it: each document is drawn by the real SWF player and by the
// browser, and every text's ink is measured in both pictures. The anchored edge (left for
// start, centre for middle, right for end) and the baseline must land within 2 px of the
// browser's; device-font text must also keep clear of its field's edges, where the player
// cuts glyphs off.
#include "render_tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "png_rgb.h"
#include "process.h"
#include "swfread.h"

using testsupport::run_pel;
using testsupport::TempDir;

namespace {

const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";

// A generic family, which the player draws in a device font, and a DejaVu face, which
// the browser finds installed and the converter is given as a file.
struct Family {
    const char *generic, *face, *file;
};
const Family kFamilies[] = {
    {"sans-serif", "DejaVu Sans", "DejaVuSans.ttf"},
    {"serif", "DejaVu Serif", "DejaVuSerif.ttf"},
    {"monospace", "DejaVu Sans Mono", "DejaVuSansMono.ttf"},
};

struct Line {
    const char *text;
    bool on_baseline; // no descenders: the ink's bottom is the baseline
};
const Line kLines[] = {
    {"WWWWWWWWWW MMMM", true},
    {"Wide view", true},
    {"quip gypsy", false},
};
const char *const kAnchors[] = {"start", "middle", "end"};
const int kSizes[] = {12, 20, 40};

// One document per family and size: a row per line and anchor, each row 2.5 em high with
// its baseline 1.5 em down; start text at x 20, middle text at the centre, end text 20
// from the right edge.
struct Row {
    const char *text, *anchor;
    bool on_baseline;
    int top, bottom, x, baseline;
};

struct Page {
    std::string name, family, file;
    int size = 0, width = 0, height = 0;
    std::vector<Row> rows;
    std::string svg() const {
        std::ostringstream s;
        s << "<svg xmlns='http://www.w3.org/2000/svg' width='" << width << "' height='" << height
          << "'><rect width='" << width << "' height='" << height << "' fill='white'/>";
        for (const Row &r : rows)
            s << "<text x='" << r.x << "' y='" << r.baseline << "' font-family='" << family
              << "' font-size='" << size << "' text-anchor='" << r.anchor << "'>" << r.text
              << "</text>";
        s << "</svg>\n";
        return s.str();
    }
};

std::vector<Page> pages(bool registered) {
    std::vector<Page> out;
    for (const Family &f : kFamilies)
        for (int size : kSizes) {
            Page p;
            p.family = registered ? f.face : f.generic;
            p.name = std::string(f.generic) + "_" + std::to_string(size);
            p.file = dejavu + f.file;
            p.size = size;
            p.width = size * 17 + 40;
            const int row_height = size * 5 / 2;
            for (const Line &l : kLines)
                for (const char *anchor : kAnchors) {
                    Row r{l.text, anchor, l.on_baseline, 0, 0, 0, 0};
                    r.top = static_cast<int>(p.rows.size()) * row_height;
                    r.bottom = r.top + row_height;
                    r.baseline = r.top + size * 3 / 2;
                    const std::string a = anchor;
                    r.x = a == "start" ? 20 : a == "middle" ? p.width / 2 : p.width - 20;
                    p.rows.push_back(r);
                }
            p.height = static_cast<int>(p.rows.size()) * row_height;
            out.push_back(p);
        }
    return out;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    bool read(const std::string &path) {
        return testsupport::read_png_rgb(path, width, height, rgb);
    }
    bool ink(int x, int y) const {
        const std::uint8_t *p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        return p[0] + p[1] + p[2] < 600;
    }
};

// The box around the dark pixels between rows top and bottom; right and bottom exclusive.
struct Ink {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool any() const { return right >= 0; }
    double centre() const { return (left + right) / 2.0; }
};

Ink ink_of(const Picture &p, int top, int bottom) {
    Ink k;
    for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.ink(x, y)) {
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x + 1);
                k.top = std::min(k.top, y);
                k.bottom = std::max(k.bottom, y + 1);
            }
    return k;
}

// The anchored edge: left, centre or right.
double edge(const Ink &k, const std::string &anchor) {
    return anchor == "start" ? k.left : anchor == "middle" ? k.centre() : k.right;
}

// Text fields of a movie in placement order, as pixel boxes on the stage.
struct FieldBox {
    double left, top, right, bottom;
};

std::vector<FieldBox> field_boxes(const std::string &swf) {
    std::vector<FieldBox> out;
    const swfread::Movie movie = swfread::parse_file(swf);
    EXPECT_TRUE(movie.ok) << movie.error;
    for (const swfread::Place *p : swfread::placements(movie.tags)) {
        const swfread::Tag *def = swfread::find_character(movie, p->character_id);
        const swfread::EditText *f = def ? def->edit_text() : nullptr;
        if (!f) continue;
        double x0, y0, x1, y1;
        p->matrix.apply(f->bounds.xmin, f->bounds.ymin, x0, y0);
        p->matrix.apply(f->bounds.xmax, f->bounds.ymax, x1, y1);
        out.push_back({x0 / 20, y0 / 20, x1 / 20, y1 / 20});
    }
    return out;
}

class TextPictures : public ::testing::Test {
  protected:
    void SetUp() override {
        PEL_SKIP_WITHOUT_RENDER_TOOLS();
        // The bootstrap installs fonts-dejavu-core.
        ASSERT_EQ(access((dejavu + "DejaVuSans.ttf").c_str(), R_OK), 0) << "no DejaVu fonts";
    }

    // Converts every page (with the options a page gives), renders the movies and the
    // documents in one batch each, and leaves the pictures under dir.
    void render(const std::vector<Page> &all,
                const std::function<std::vector<std::string>(const Page &)> &options) {
        std::vector<std::pair<std::string, std::string>> swf_jobs, svg_jobs;
        for (const Page &p : all) {
            const std::string svg = dir.write(p.name + ".svg", p.svg());
            std::vector<std::string> args = options(p);
            args.push_back(svg);
            args.push_back(dir.file(p.name + ".swf"));
            const auto r = run_pel(args);
            ASSERT_EQ(r.status, 0) << p.name << ": " << r.err;
            swf_jobs.emplace_back(dir.file(p.name + ".swf"), dir.file(p.name + ".swf.png"));
            svg_jobs.emplace_back(svg, dir.file(p.name + ".svg.png"));
        }
        const auto a = testsupport::render_batch("swf-render", swf_jobs, dir.path(),
                                                 {"--browsers", "2", "--jobs", "2"});
        PEL_SKIP_UNLESS_STARTED(a);
        const auto b = testsupport::render_batch("svg-render", svg_jobs, dir.path());
        PEL_SKIP_UNLESS_STARTED(b);
        ASSERT_EQ(a.process.status, 0) << a.process.err.substr(0, 800);
        ASSERT_EQ(b.process.status, 0) << b.process.err.substr(0, 800);
    }

    // Every row's ink in the player's picture against the browser's.
    void compare(const Page &p, bool fields) {
        Picture player, browser;
        ASSERT_TRUE(player.read(dir.file(p.name + ".swf.png"))) << p.name;
        ASSERT_TRUE(browser.read(dir.file(p.name + ".svg.png"))) << p.name;
        ASSERT_EQ(player.width, browser.width);
        ASSERT_EQ(player.height, browser.height);
        const std::vector<FieldBox> boxes =
            fields ? field_boxes(dir.file(p.name + ".swf")) : std::vector<FieldBox>{};
        if (fields) {
            ASSERT_EQ(boxes.size(), p.rows.size()) << p.name;
        }
        for (std::size_t i = 0; i < p.rows.size(); ++i) {
            const Row &r = p.rows[i];
            SCOPED_TRACE(p.name + " '" + r.text + "' " + r.anchor);
            const Ink got = ink_of(player, r.top, r.bottom);
            const Ink want = ink_of(browser, r.top, r.bottom);
            ASSERT_TRUE(got.any() && want.any());
            EXPECT_NEAR(edge(got, r.anchor), edge(want, r.anchor), 2.0);
            if (r.on_baseline) {
                EXPECT_NEAR(got.bottom, want.bottom, 2);
            }
            // Descenders reach well below the baseline.
            if (!r.on_baseline) {
                EXPECT_GE(got.bottom, r.baseline + p.size * 0.15);
            }
            if (!fields) {
                // The same font in both: the whole extent agrees.
                EXPECT_NEAR(got.left, want.left, 2);
                EXPECT_NEAR(got.right, want.right, 2);
                EXPECT_NEAR(got.top, want.top, 2);
                EXPECT_NEAR(got.bottom, want.bottom, 2);
                continue;
            }
            // A glyph the field cuts off ends on the field's edge.
            const FieldBox &b = boxes[i];
            EXPECT_GE(got.left, b.left + 1);
            EXPECT_LE(got.right, b.right - 1);
            EXPECT_GE(got.top, b.top + 1);
            EXPECT_LE(got.bottom, b.bottom - 1);
        }
    }

    TempDir dir;
};

TEST_F(TextPictures, DeviceFontsKeepTheAnchorAndBaselineAndCutNoGlyph) {
    const std::vector<Page> all = pages(false);
    render(all, [](const Page &) { return std::vector<std::string>{}; });
    if (HasFatalFailure() || IsSkipped()) return;
    for (const Page &p : all)
        compare(p, true);
}

TEST_F(TextPictures, RegisteredFontsDrawWhereTheBrowserDoes) {
    const std::vector<Page> all = pages(true);
    render(all, [](const Page &p) {
        return std::vector<std::string>{"--font", p.family, "N", p.file};
    });
    if (HasFatalFailure() || IsSkipped()) return;
    for (const Page &p : all)
        compare(p, false);
}

} // namespace
