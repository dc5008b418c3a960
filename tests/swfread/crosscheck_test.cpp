// A second opinion: the shared tools' own parser (swf-dump) reads the sample
// movies its self-test writes, and the two readers must agree field by field.
#include "swfread.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Writes every sample movie of the tools' self-test into `dir`, and beside each
// NAME.swf the dumper's JSON flattened to "path value" lines in NAME.flat.
const char *kScript = R"PY(
import json, os, subprocess, sys
tools, out = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(tools, "test"))
import cases
def flat(p, v, lines):
    if isinstance(v, dict):
        for k, x in v.items():
            flat(p + "." + k if p else k, x, lines)
    elif isinstance(v, list):
        lines.append(p + ".# " + str(len(v)))
        for i, x in enumerate(v):
            flat(p + "." + str(i), x, lines)
    else:
        lines.append(p + " " + json.dumps(v))
for c in cases.build():
    path = os.path.join(out, c["name"] + ".swf")
    with open(path, "wb") as f:
        f.write(c["swf"])
    r = subprocess.run([os.path.join(tools, "swf-dump"), "--json", "--records", path],
                       capture_output=True, text=True)
    if r.returncode != 0:
        continue
    lines = []
    flat("", json.loads(r.stdout), lines)
    with open(os.path.join(out, c["name"] + ".flat"), "w") as f:
        f.write("\n".join(lines) + "\n")
)PY";

using Flat = std::map<std::string, std::string>;

// Turns "path value" lines into a map, cutting at the first space so that values may contain
// spaces. A list's length is stored under its path with ".#" added: "tags.# 5" becomes key
// "tags.#" with value "5". Values stay as JSON text, so strings keep their quotes.
Flat read_flat(const fs::path &p) {
    Flat f;
    std::ifstream in(p);
    std::string line;
    while (std::getline(in, line)) {
        auto sp = line.find(' ');
        if (sp != std::string::npos) f[line.substr(0, sp)] = line.substr(sp + 1);
    }
    return f;
}

// The sample movies and their dumps are made once for the suite, in a temporary directory that the
// test then walks. Whatever prevents this leaves its reason in skip_, and SetUp turns that into a
// skip, so a machine without the tools does not report a failure.
class CrossCheck : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string tools = PEL_SHARED_TOOLS;
        if (!fs::exists(tools + "/swf-dump") || !fs::exists(tools + "/test/cases.py")) {
            skip_ = "the shared tools are not at " + tools;
            return;
        }
        // Tried first with an empty program, so that a missing interpreter is told apart from a
        // script that fails.
        if (std::system("python3 -c pass >/dev/null 2>&1") != 0) {
            skip_ = "python3 cannot run";
            return;
        }
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/swfread-crosscheck-XXXXXX";
        if (!mkdtemp(tmpl)) {
            skip_ = "no temporary directory";
            return;
        }
        dir_ = tmpl;
        // The stream is a temporary and closes at the end of this statement, so the script is
        // complete on disk before python3 starts.
        std::ofstream(dir_ / "flatten.py") << kScript;
        // The script takes the tools directory first and the output directory second. Both output
        // streams go to the log, which is read back if the run fails.
        std::string cmd = "python3 '" + (dir_ / "flatten.py").string() + "' '" + tools + "' '" +
                          dir_.string() + "' > '" + (dir_ / "log").string() + "' 2>&1";
        // The directory is already recorded in dir_ here, so it is removed at the end of the suite
        // even when the script failed.
        if (std::system(cmd.c_str()) != 0) {
            std::ifstream log(dir_ / "log");
            std::stringstream ss;
            ss << log.rdbuf();
            skip_ = "the sample writer or swf-dump failed: " + ss.str();
        }
    }
    static void TearDownTestSuite() {
        // dir_ is empty when the setup gave up before making a directory, and then there is
        // nothing to remove.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
    }
    // An empty string means the setup succeeded; anything else is the reason shown for the skip.
    static inline std::string skip_;
    static inline fs::path dir_;
};

// Compares what swfread parsed with the flattened dump. Each method takes the path where its
// object sits in the dump and adds field names to it, so a sprite's first tag may be
// "tags.3.tags.0". Use must for a field the dump has to contain and eq for one it may leave out.
// The map is held by reference and has to outlive this object.
struct Compare {
    const Flat &f;
    std::string file;
    int mismatches = 0;

    bool has(const std::string &k) const { return f.count(k) != 0; }
    // The path must exist, since at() throws for an unknown one; callers test with has() first or
    // rely on a field being in every dump.
    double num(const std::string &k) const { return std::strtod(f.at(k).c_str(), nullptr); }
    // Takes off the surrounding quotes only. Escapes inside the string stay as JSON wrote them,
    // and values without quotes, such as true, are returned unchanged.
    std::string str(const std::string &k) const {
        std::string v = f.at(k);
        return v.size() >= 2 && v.front() == '"' ? v.substr(1, v.size() - 2) : v;
    }
    // A path the dump does not have passes silently. The default tolerance of 0 asks for an exact
    // match, which suits integers.
    void eq(const std::string &k, double mine, double tol = 0) {
        if (!has(k)) return;
        if (std::fabs(num(k) - mine) > tol) {
            ADD_FAILURE() << file << ": " << k << " is " << f.at(k) << " there, " << mine
                          << " here";
            ++mismatches;
        }
    }
    // Like eq, but a missing path is a failure of its own; it returns then, as there is no value
    // to compare.
    void must(const std::string &k, double mine, double tol = 0) {
        if (!has(k)) {
            ADD_FAILURE() << file << ": " << k << " missing from the dump";
            ++mismatches;
            return;
        }
        eq(k, mine, tol);
    }
    void rect(const std::string &k, const swfread::Rect &r) {
        eq(k + ".xmin", r.xmin);
        eq(k + ".xmax", r.xmax);
        eq(k + ".ymin", r.ymin);
        eq(k + ".ymax", r.ymax);
    }
    // One step of a 16.16 factor is about 0.000015, so a tolerance of 1e-6 forgives decimal
    // printing but not a difference of one step. Translations are whole twips and must be equal.
    void matrix(const std::string &k, const swfread::Matrix &m) {
        eq(k + ".a", m.a(), 1e-6);
        eq(k + ".b", m.b(), 1e-6);
        eq(k + ".c", m.c(), 1e-6);
        eq(k + ".d", m.d(), 1e-6);
        eq(k + ".tx", m.tx);
        eq(k + ".ty", m.ty);
    }

    void shape(const std::string &k, const swfread::Shape &s) {
        eq(k + ".id", s.id);
        rect(k + ".bounds", s.bounds);
        if (s.has_edge_bounds) rect(k + ".edge_bounds", s.edge_bounds);
        // The counts are compared with must before the elements, because eq would pass over
        // elements missing from the dump without a word.
        must(k + ".fill_styles.#", s.fills.size());
        must(k + ".line_styles.#", s.lines.size());
        for (std::size_t i = 0; i < s.fills.size(); ++i) {
            std::string p = k + ".fill_styles." + std::to_string(i);
            eq(p + ".type", s.fills[i].type);
            // Type 0 is a solid colour, which has no matrix.
            if (s.fills[i].type != 0) matrix(p + ".matrix", s.fills[i].matrix);
            if (s.fills[i].is_gradient()) {
                eq(p + ".gradient.stops.#", s.fills[i].gradient.records.size());
                eq(p + ".gradient.focal_point", s.fills[i].gradient.focal_point(), 1e-9);
            }
            if (s.fills[i].is_bitmap()) eq(p + ".bitmap", s.fills[i].bitmap_id);
        }
        for (std::size_t i = 0; i < s.lines.size(); ++i)
            eq(k + ".line_styles." + std::to_string(i) + ".width", s.lines[i].width);
        // Each comparison adds 0 or 1. A record that brings new styles is counted in fresh as well
        // as under its own kind.
        std::size_t changes = 0, straight = 0, curved = 0, fresh = 0;
        for (const swfread::ShapeRecord &r : s.records) {
            changes += r.kind == swfread::ShapeRecord::kStyleChange;
            straight += r.kind == swfread::ShapeRecord::kStraight;
            curved += r.kind == swfread::ShapeRecord::kCurved;
            fresh += r.has_new_styles;
        }
        must(k + ".style_changes", changes);
        must(k + ".straight_edges", straight);
        must(k + ".curved_edges", curved);
        eq(k + ".new_styles", fresh);
        // The extent is optional, so it is compared only when swfread can compute one.
        if (auto box = swfread::edge_extent(s)) rect(k + ".edge_extent", *box);
        // Single records are compared only if the dump lists them; the totals above are checked
        // either way.
        if (has(k + ".records.#")) {
            must(k + ".records.#", s.records.size());
            for (std::size_t i = 0; i < s.records.size(); ++i) {
                const swfread::ShapeRecord &r = s.records[i];
                std::string p = k + ".records." + std::to_string(i);
                // A style change has a pen position only when it moves the pen, so that is checked
                // behind its flag. Edges are compared by their end point, and curves by their
                // control point too.
                if (r.kind == swfread::ShapeRecord::kStyleChange) {
                    if (r.has_move) {
                        must(p + ".move_to.0", r.move_x);
                        must(p + ".move_to.1", r.move_y);
                    }
                    if (r.has_fill0) eq(p + ".fill0", r.fill0);
                    if (r.has_line) eq(p + ".line", r.line);
                } else {
                    if (r.kind == swfread::ShapeRecord::kCurved) {
                        must(p + ".control.0", r.cx);
                        must(p + ".control.1", r.cy);
                    }
                    must(p + ".to.0", r.x1);
                    must(p + ".to.1", r.y1);
                }
            }
        }
    }

    // The parsed flags decide what the dump must contain: a field swfread found has to be there
    // too, while one it did not find is not asked for.
    void place(const std::string &k, const swfread::Place &p) {
        must(k + ".depth", p.depth);
        if (p.has_character) must(k + ".id", p.character_id);
        if (p.has_matrix) matrix(k + ".matrix", p.matrix);
        if (p.has_clip_depth) must(k + ".clip_depth", p.clip_depth);
        // eq compares numbers, so names are compared here as text and the mismatch is counted by
        // hand.
        if (p.has_name && has(k + ".name") && str(k + ".name") != p.name) {
            ADD_FAILURE() << file << ": " << k << ".name differs";
            ++mismatches;
        }
        if (p.has_cxform) {
            // The four channels are compared by index. Multipliers and offsets have separate
            // flags, and a transform may hold just one of the two sets.
            for (int i = 0; i < 4; ++i) {
                if (p.cxform.has_mult)
                    eq(k + ".cxform.mult." + std::to_string(i), p.cxform.mult[i]);
                if (p.cxform.has_add) eq(k + ".cxform.add." + std::to_string(i), p.cxform.add[i]);
            }
        }
        if (p.has_filter_list) {
            must(k + ".filters.#", p.filters.size());
            // The number of filters must match for every kind. The contents are compared for id 6,
            // whose matrix has 20 entries.
            for (std::size_t i = 0; i < p.filters.size(); ++i)
                if (p.filters[i].id == 6)
                    for (int j = 0; j < 20; ++j)
                        eq(k + ".filters." + std::to_string(i) + ".matrix." + std::to_string(j),
                           p.filters[i].matrix[j], 1e-6);
        }
        if (p.has_blend_mode) must(k + ".blend_mode_code", p.blend_mode);
    }

    // Walks one tag list in file order and calls itself for the list inside a sprite. Offset, code
    // and length are checked for each tag, so a reader that loses its place is noticed at the
    // first tag where the two part.
    void tags(const std::string &k, const std::vector<swfread::Tag> &tags) {
        must(k + ".#", tags.size());
        for (std::size_t i = 0; i < tags.size(); ++i) {
            const swfread::Tag &t = tags[i];
            std::string p = k + "." + std::to_string(i);
            must(p + ".offset", t.offset);
            must(p + ".code", t.code);
            must(p + ".length", t.length);
            // The dump writes this flag as the word true or false, so it is turned into a bool
            // before it is compared with ours.
            if (has(p + ".long_header") && (str(p + ".long_header") == "true") != t.long_form) {
                ADD_FAILURE() << file << ": " << p << ".long_header differs";
                ++mismatches;
            }
            if (has(p + ".tag") && str(p + ".tag") != t.name) {
                ADD_FAILURE() << file << ": " << p << " is " << str(p + ".tag") << " there, "
                              << t.name << " here";
                ++mismatches;
            }
            // Each accessor returns null unless the tag is of that kind, so for a given tag only
            // the matching blocks below run.
            if (const swfread::Shape *s = t.shape()) shape(p, *s);
            if (const swfread::Place *pl = t.place()) place(p, *pl);
            if (const swfread::Bitmap *b = t.bitmap()) {
                eq(p + ".id", b->id);
                // Sizes are compared only for bitmaps that are not JPEG data. The continue leaves
                // the whole tag, so a check for JPEG bitmaps has to stand above this line.
                if (!b->jpeg.empty() || b->code == swfread::kDefineBitsJpeg2) continue;
                eq(p + ".width", b->width);
                eq(p + ".height", b->height);
                eq(p + ".inflated_bytes", b->pixels.size());
            }
            if (const swfread::Sprite *sp = t.sprite()) {
                must(p + ".id", sp->id);
                must(p + ".frame_count", sp->frame_count);
                // this-> is needed because the parameter named tags hides the method.
                this->tags(p + ".tags", sp->tags);
            }
            if (const swfread::Font *fo = t.font()) {
                must(p + ".id", fo->id);
                eq(p + ".glyphs", fo->glyphs.size());
            }
            if (const swfread::EditText *e = t.edit_text()) {
                must(p + ".id", e->id);
                rect(p + ".bounds", e->bounds);
                // Font id and height are compared only when the field names a font.
                if (e->has_font) eq(p + ".font", e->font_id);
                if (e->has_font) eq(p + ".height", e->font_height);
                if (has(p + ".text") && str(p + ".text") != e->initial_text) {
                    ADD_FAILURE() << file << ": " << p << ".text differs";
                    ++mismatches;
                }
            }
        }
    }
};

TEST_F(CrossCheck, SampleMoviesAgreeWithTheSharedDumper) {
    // Counts the movies compared in full, so that the check at the end can tell agreement from
    // having had nothing to compare.
    int movies = 0;
    for (const auto &entry : fs::directory_iterator(dir_)) {
        // The directory also holds the script, the log and the .flat files.
        if (entry.path().extension() != ".swf") continue;
        std::string name = entry.path().filename().string();
        swfread::Movie m = swfread::parse_file(entry.path().string());
        fs::path flat = entry.path();
        flat.replace_extension(".flat");
        // The script writes no .flat file when swf-dump exits with an error, so its absence means
        // the movie was refused.
        if (!fs::exists(flat)) {
            // The dumper refused it: so must we, or at least warn.
            EXPECT_TRUE(!m.ok || !m.warnings.empty()) << name << " is accepted here only";
            continue;
        }
        Flat f = read_flat(flat);
        // The value still has its JSON quotes, hence the escaped ones. count comes first because
        // operator[] would add an empty entry for a missing key.
        if (f.count("header.compression") && f["header.compression"] == "\"lzma\"") {
            EXPECT_FALSE(m.ok) << name; // LZMA is above SWF 8 and not read here
            continue;
        }
        ASSERT_TRUE(m.ok) << name << ": " << m.error;
        ++movies;
        // Made anew for each movie, as it refers to this round's map and puts the file name into
        // its messages.
        Compare c{f, name};
        c.must("header.version", m.header.version);
        // The length stated in the header and the real one are compared separately, since a
        // damaged sample may have two different values.
        c.must("header.declared_length", m.header.file_length);
        c.must("header.length", m.header.actual_length);
        c.rect("header.frame_size", m.header.frame);
        c.must("header.frame_rate", m.header.frame_rate(), 1e-9);
        c.must("header.frame_count", m.header.frame_count);
        c.must("frames_shown", m.frames);
        c.tags("tags", m.tags);
        // The two readers word their warnings differently, so only whether there are any is
        // compared, not how many or which.
        bool they_warn = c.num("warning_count") > 0;
        // The first warning stands in for the list in the message, and an empty list has no front
        // to take.
        std::string mine = m.warnings.empty() ? "none" : m.warnings.front();
        EXPECT_EQ(they_warn, !m.warnings.empty())
            << name << ": their first warning " << (they_warn ? c.str("warnings.0") : "none")
            << ", mine " << mine;
    }
    // Without this the test would pass when every sample was skipped or the directory was empty.
    EXPECT_GT(movies, 10) << "too few sample movies were written";
}

} // namespace
