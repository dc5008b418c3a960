// Paths whose shapes are made on worker threads give the movie and the messages of paths
// made one after another.

#include <gtest/gtest.h>

#include "converter/convert.h"
#include "converter/engine.h"

#include "process.h"
#include "swfread.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using testsupport::read_file;
using testsupport::run_pel;
using testsupport::TempDir;

namespace {

// Standard error of this process, into a file while it lives.
class StderrCapture {
  public:
    explicit StderrCapture(std::string path) : path_(std::move(path)) {
        std::fflush(stderr);
        saved_ = dup(2);
        std::FILE *f = std::fopen(path_.c_str(), "w");
        dup2(fileno(f), 2);
        std::fclose(f);
    }
    ~StderrCapture() { restore(); }
    std::string text() {
        restore();
        return read_file(path_);
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }
    std::string path_;
    int saved_ = -1;
};

struct Converted {
    int ok = 0;
    std::string movie, messages;
};

// One conversion in this process; workers as pel_engine_set_draw_threads takes them, the
// pool started from the first path.
Converted convert(const std::string &svg, int workers) {
    TempDir dir;
    Converted c;
    pel_engine_t *engine = nullptr;
    if (pel_engine_create(&engine) != 1) return c;
    // As the command line sets it up.
    pel_engine_set_default_size(engine, 450, 450);
    pel_engine_set_draw_threads(engine, workers, 0);
    const std::string movie = dir.file("out.swf");
    {
        StderrCapture capture(dir.file("err.txt"));
        c.ok = pel_convert_uri_to_file(engine, svg.c_str(), movie.c_str());
        c.messages = capture.text();
    }
    pel_engine_destroy(&engine);
    c.movie = read_file(movie);
    return c;
}

void expect_same(const std::string &svg) {
    const Converted alone = convert(svg, 0);
    for (int workers : {1, 2, 3}) {
        const Converted pooled = convert(svg, workers);
        EXPECT_EQ(pooled.ok, alone.ok) << svg << " with " << workers;
        EXPECT_EQ(pooled.messages, alone.messages) << svg << " with " << workers;
        EXPECT_TRUE(pooled.movie == alone.movie) << svg << " with " << workers;
    }
}

void collect(const std::string &dir, std::vector<std::string> &out) {
    std::error_code ec;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".svg") out.push_back(e.path());
}

// Elements of every kind the pool meets, in turn: paths it makes (solid and gradient fills,
// no fill, open subpaths closed by an invisible edge, arcs) and what is drawn here between
// them (an opacity group, a clipped group, a path with markers), and rectangles, which
// the pool makes too. Wide strokes make the writer warn, each with its own width, on
// either thread; the warnings of shapes drawn here are far apart, so that many of the
// workers' come between two of them.
std::string mixed_document(int count) {
    std::string s = "<svg xmlns='http://www.w3.org/2000/svg' width='800' height='600'>"
                    "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
                    "<stop offset='1' stop-color='blue'/></linearGradient>"
                    "<clipPath id='c'><rect width='50' height='50'/></clipPath>"
                    "<marker id='m' markerWidth='4' markerHeight='4'><circle r='2'/></marker>"
                    "</defs>";
    for (int i = 0; i < count; ++i) {
        const std::string x = std::to_string(i % 40 * 20), y = std::to_string(i / 40 * 20);
        const std::string at = " transform='translate(" + x + " " + y + ")'";
        switch (i % 9 == 0 && i % 90 != 0 ? 8 : i % 9) {
        case 0:
            s += "<rect" + at + " width='10' height='8' stroke='green' stroke-width='" +
                 std::to_string(5000 + i) + "'/>";
            break;
        case 1:
            s += "<path" + at + " fill='url(#g)' d='M0 0c5-8 10-8 15 0a6 4 30 0 1 5 8z'/>";
            break;
        case 2:
            s += "<path" + at + " fill='#c83' stroke='#123' stroke-width='" +
                 std::to_string(4000 + i) + "' d='M0 0h10v10M12 0l4 4'/>";
            break;
        case 3:
            // Drawn here, inside the group; now and then with a warning of this thread's own.
            s += "<g opacity='0.5'" + at + "><path fill='teal' stroke='red' stroke-width='" +
                 std::to_string(i % 90 == 3 ? 6000 + i : 1) + "' d='M0 0h6v6z'/></g>";
            break;
        case 4:
            s += "<path" + at + " fill='none' stroke='purple' d='M0 0q5 5 10 0t10 0'/>";
            break;
        case 5:
            s += "<g clip-path='url(#c)'" + at + "><path d='M0 0h60v60z'/></g>";
            break;
        case 6:
            s += "<path" + at + " stroke='black' marker-end='url(#m)' d='M0 0l8 8'/>";
            break;
        default:
            if (i % 4 == 0)
                s += "<circle" + at + " r='4' fill='rgb(" + std::to_string(i % 256) + ",9,4)'/>";
            else if (i % 4 == 1)
                s += "<ellipse" + at + " rx='5' ry='3' fill='url(#g)' stroke='navy'/>";
            else if (i % 4 == 2)
                s += "<line" + at + " x2='9' y2='4' stroke='olive'/>";
            else
                s += "<path" + at + " fill='rgb(" + std::to_string(i % 256) +
                     ",90,40)' d='M0 0A5 5 0 1 0 10 0z'/>";
            break;
        }
    }
    return s + "</svg>\n";
}

TEST(DrawThreads, MixedDocumentsGiveTheSameMovieAndMessages) {
    TempDir dir;
    const std::string svg = dir.write("mixed.svg", mixed_document(600));
    const Converted alone = convert(svg, 0);
    ASSERT_EQ(alone.ok, 1) << alone.messages;
    // The case needs warnings from both sides to say anything about their order.
    ASSERT_NE(alone.messages.find("line width 5090 clamped"), std::string::npos);
    ASSERT_NE(alone.messages.find("line width 4011 clamped"), std::string::npos);
    ASSERT_NE(alone.messages.find("line width 6093 clamped"), std::string::npos);
    expect_same(svg);

    const swfread::Movie m = swfread::parse(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t *>(alone.movie.data()), alone.movie.size()));
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_TRUE(swfread::check_movie(m).empty());
}

// The command line starts its workers on a large document: its movie is the one of paths
// made in turn.
TEST(DrawThreads, TheCommandLineGivesTheSameMovie) {
    TempDir dir;
    const std::string svg = dir.write("mixed.svg", mixed_document(2000));
    const Converted alone = convert(svg, 0);
    ASSERT_EQ(alone.ok, 1);
    const auto r = run_pel({svg, dir.file("cli.swf")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, alone.messages);
    EXPECT_TRUE(read_file(dir.file("cli.swf")) == alone.movie);
}

// Every test and example document, as a corpus of what the pool may meet.
TEST(DrawThreads, EveryTestDocumentGivesTheSameMovie) {
    std::vector<std::string> documents;
    collect(PEL_TEST_DATA, documents);
    collect(std::string(PEL_SOURCE_DIR) + "/examples", documents);
    ASSERT_FALSE(documents.empty());
    TempDir dir;
    for (const std::string &svg : documents) {
        // A writer error ends the process: those documents are for the command line.
        const auto r = run_pel({svg, dir.file("probe.swf")});
        if (r.err.find("Error: (ming)") != std::string::npos) continue;
        expect_same(svg);
    }
}

} // namespace
