#pragma once

// Helpers of the writer's tests: message capture, movie bytes, a plain tag
// splitter, and the shared dumper's output as path=value fields.

#include "swf/swf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace swftest {

using Bytes = std::vector<std::uint8_t>;

// Installs handlers that record messages; restores the settings after.
class SwfTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static std::vector<std::string> errors, warnings;
};

Bytes movie_bytes(swf::Movie &movie);

struct RawTag {
    int code;
    Bytes body;
};
// Tags after the header, as written.
std::vector<RawTag> raw_tags(const Bytes &file);
std::vector<RawTag> tags_with_code(const Bytes &file, int code);

// A fresh path under the test binary's scratch directory.
std::string scratch_path(const std::string &name);
void write_file(const std::string &path, const Bytes &bytes);
Bytes read_file(const std::string &path);

bool tools_available();

// swf-dump --json --records of a file, flattened.
struct Dump {
    bool ok = false;
    std::map<std::string, std::string> fields;
    bool has(const std::string &key) const { return fields.count(key) != 0; }
    std::string str(const std::string &key) const;
    double num(const std::string &key) const;
    // Index of the n-th tag with this code, or -1.
    int tag_index(int code, int nth = 0) const;
};
Dump dump_file(const std::string &path);
Dump dump_movie(swf::Movie &movie, const std::string &name);

// 'm' move, 'l' line, 'c' curve; absolute twips (control only for curves).
struct Edge {
    char kind;
    int x, y, cx = 0, cy = 0;
    bool operator==(const Edge &) const = default;
};
void PrintTo(const Edge &e, std::ostream *os);
// Moves and edges of the shape tag at this index of the dump.
std::vector<Edge> dumped_edges(const Dump &d, int tag);

} // namespace swftest
