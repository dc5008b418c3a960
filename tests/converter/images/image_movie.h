#pragma once

// Documents with images converted by pel in a directory of their own (the images beside
// them), read back with the independent reader.

#include "image_encode.h"
#include "process.h"
#include "swfread.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace imgfix {

// A 400 by 400 root keeps the drawing scale at 1: movie twips are 20 per document unit.
#define IMGFIX_OPEN                                                                                \
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "          \
    "width='400' height='400'>"

struct Converted {
    testsupport::ProcessResult result;
    swfread::Movie movie;
    std::vector<std::string> temporary_files; // left in the run's $TMPDIR
};

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
  public:
    ScopedEnv(const char *name, const std::string &value) : name_(name) {
        const char *old = std::getenv(name);
        had_ = old != nullptr;
        if (old) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

  private:
    const char *name_;
    bool had_ = false;
    std::string old_;
};

// body inside the root; files written beside the document first. The run's temporary
// files go to a directory of their own, whose leftovers are reported.
inline Converted convert(const std::string &body,
                         const std::map<std::string, std::string> &files = {},
                         bool leak_check = true, std::vector<std::string> options = {}) {
    testsupport::TempDir dir, temp;
    for (const auto &[name, bytes] : files)
        dir.write(name, bytes);
    Converted c;
    const std::string svg = dir.write("in.svg", IMGFIX_OPEN + body + "</svg>");
    const std::string swf = dir.file("out.swf");
    {
        ScopedEnv tmpdir("TMPDIR", temp.path());
        // A run that the writer's error callback ends exits with the document still held.
        const char *asan = std::getenv("ASAN_OPTIONS");
        ScopedEnv sanitizer("ASAN_OPTIONS",
                            std::string(asan ? asan : "") + (leak_check ? "" : ":detect_leaks=0"));
        options.push_back(svg);
        options.push_back(swf);
        c.result = testsupport::run_pel(options);
    }
    c.temporary_files = temp.entries();
    if (c.result.status != 0) return c;
    c.movie = swfread::parse_file(swf);
    EXPECT_TRUE(c.movie.ok) << c.movie.error;
    for (const std::string &p : swfread::check_movie(c.movie))
        ADD_FAILURE() << p;
    return c;
}

inline const swfread::Tag *character(const swfread::Movie &m, const swfread::Place *p) {
    return p ? swfread::find_character(m, p->character_id) : nullptr;
}

inline std::vector<const swfread::Place *> inside(const swfread::Movie &m,
                                                  const swfread::Place *p) {
    const swfread::Tag *t = character(m, p);
    if (!t || !t->sprite()) return {};
    return swfread::placements(t->sprite()->tags);
}

// The bitmap a placed shape fills, or none.
inline const swfread::Bitmap *bitmap_of(const swfread::Movie &m, const swfread::Place *p) {
    const swfread::Tag *t = character(m, p);
    if (!t || !t->shape() || t->shape()->fills.size() != 1 || !t->shape()->fills[0].is_bitmap())
        return nullptr;
    const swfread::Tag *b = swfread::find_character(m, t->shape()->fills[0].bitmap_id);
    return b ? b->bitmap() : nullptr;
}

inline std::string data_uri(const std::string &type, const std::string &bytes) {
    return "data:" + type + ";base64," + testsupport::base64(bytes);
}

} // namespace imgfix
