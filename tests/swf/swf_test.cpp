/*
 * Catches the library's messages during a test and reads written movies back in two ways. raw_tags
 * splits the bytes in process, while dump_file pipes swf-dump through a Python script and stores
 * its key=value lines in a Dump. dump_movie chains the second route: serialise, write to the
 * scratch directory, dump. The message handlers are plain functions, so they record into static
 * lists that SetUp empties before each test.
 */
#include "swf_test.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace swftest {

std::vector<std::string> SwfTest::errors, SwfTest::warnings;

namespace {

// Messages longer than 1023 characters are cut off. The va_list is used up here, while starting
// and ending it stays with the caller.
void record(std::vector<std::string> &to, const char *format, va_list args) {
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    to.emplace_back(text);
}

void on_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    // The lists are protected members of the fixture, which a free function cannot reach. This
    // local subclass can, and it is never instantiated.
    struct Access : SwfTest {
        static std::vector<std::string> &list() { return errors; }
    };
    record(Access::list(), format, args);
    va_end(args);
}

void on_warning(const char *format, ...) {
    va_list args;
    va_start(args, format);
    struct Access : SwfTest {
        static std::vector<std::string> &list() { return warnings; }
    };
    record(Access::list(), format, args);
    va_end(args);
}

// Inside single quotes the shell treats only the quote itself specially, so each one closes the
// string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string shell_quote(const std::string &s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

// Scale and cubic threshold are library-wide, so they are set here and again in TearDown; a test
// that changes them does not affect the next one.
void SwfTest::SetUp() {
    errors.clear();
    warnings.clear();
    swf::init();
    swf::set_scale(20.0f);
    swf::set_cubic_threshold(100);
    swf::set_error_handler(on_error);
    swf::set_warning_handler(on_warning);
}

void SwfTest::TearDown() {
    swf::set_scale(20.0f);
    swf::set_cubic_threshold(100);
    swf::set_error_handler(nullptr);
    swf::set_warning_handler(nullptr);
}

Bytes movie_bytes(swf::Movie &movie) {
    Bytes bytes;
    // A fatal assertion cannot be used in a function that returns a value, so after a failure the
    // caller still receives whatever was written.
    EXPECT_TRUE(movie.serialize(bytes));
    return bytes;
}

std::vector<RawTag> raw_tags(const Bytes &file) {
    std::vector<RawTag> tags;
    if (file.size() < 9) return tags;
    int nbits = file[8] >> 3;
    // Skips the 8 fixed bytes, the frame rectangle and 4 bytes of frame rate and count. With nbits
    // = 15 the rectangle takes 65 bits, rounded up to 9 bytes, so tags start at 21. The bytes are
    // read as they stand, so the movie must be uncompressed.
    std::size_t pos = 8 + (5 + 4 * nbits + 7) / 8 + 4;
    while (pos + 2 <= file.size()) {
        // The low 6 bits are the length and the rest is the code: 0x14C5 is tag 83 with 5 bytes.
        // Length 0x3F means that a 4-byte length follows.
        unsigned head = file[pos] | file[pos + 1] << 8;
        pos += 2;
        std::size_t len = head & 0x3F;
        if (len == 0x3F) {
            if (pos + 4 > file.size()) break;
            len = file[pos] | file[pos + 1] << 8 | file[pos + 2] << 16 |
                  std::size_t{file[pos + 3]} << 24;
            pos += 4;
        }
        // A tag whose body runs past the end is left out and ends the walk.
        if (pos + len > file.size()) break;
        tags.push_back(
            {static_cast<int>(head >> 6), Bytes(file.begin() + pos, file.begin() + pos + len)});
        pos += len;
    }
    return tags;
}

std::vector<RawTag> tags_with_code(const Bytes &file, int code) {
    std::vector<RawTag> out;
    for (auto &t : raw_tags(file))
        if (t.code == code) out.push_back(t);
    return out;
}

std::string scratch_path(const std::string &name) {
    // One directory per test run, removed when the program ends.
    static struct Dir {
        std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("swf_tests." + std::to_string(::getpid()));
        Dir() { std::filesystem::create_directories(path); }
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    } dir;
    return (dir.path / name).string();
}

void write_file(const std::string &path, const Bytes &bytes) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

Bytes read_file(const std::string &path) {
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

bool tools_available() {
    return std::filesystem::exists(std::string(PEL_SHARED_TOOLS) + "/swf-dump");
}

void PrintTo(const Edge &e, std::ostream *os) {
    *os << e.kind << "(" << e.x << "," << e.y;
    if (e.kind == 'c') *os << " via " << e.cx << "," << e.cy;
    *os << ")";
}

std::string Dump::str(const std::string &key) const {
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

// A missing key gives NaN, which equals nothing, so EXPECT_EQ on it fails. Text that is not a
// number makes std::stod throw.
double Dump::num(const std::string &key) const {
    auto it = fields.find(key);
    return it == fields.end() ? NAN : std::stod(it->second);
}

int Dump::tag_index(int code, int nth) const {
    int n = static_cast<int>(num("tags.size"));
    // nth counts from 0 and drops only on a matching code, because && stops before the decrement
    // otherwise.
    for (int i = 0; i < n; ++i)
        if (num("tags." + std::to_string(i) + ".code") == code && nth-- == 0) return i;
    return -1;
}

Dump dump_file(const std::string &path) {
    Dump d;
    std::string cmd = shell_quote(std::string(PEL_SHARED_TOOLS) + "/swf-dump") + " " +
                      shell_quote(path) + " --json --records | python3 " +
                      shell_quote(std::string(PEL_SOURCE_DIR) + "/tests/swf/flatten_dump.py");
    FILE *p = ::popen(cmd.c_str(), "r");
    if (!p) return d;
    std::string text;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        text.append(buf, n);
    int rc = ::pclose(p);
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first equals sign, so a value may contain more of them but a key may not.
        auto eq = line.find('=');
        if (eq != std::string::npos) d.fields[line.substr(0, eq)] = line.substr(eq + 1);
    }
    // The pipeline's exit status is that of python3 alone, so a failure of swf-dump has to be
    // noticed by the missing header field.
    d.ok = rc == 0 && d.has("header.version");
    return d;
}

Dump dump_movie(swf::Movie &movie, const std::string &name) {
    std::string path = scratch_path(name);
    write_file(path, movie_bytes(movie));
    return dump_file(path);
}

std::vector<Edge> dumped_edges(const Dump &d, int tag) {
    std::vector<Edge> edges;
    std::string base = "tags." + std::to_string(tag) + ".records.";
    int n = static_cast<int>(d.num(base + "size"));
    for (int i = 0; i < n; ++i) {
        std::string r = base + std::to_string(i) + ".";
        std::string type = d.str(r + "type");
        if (type == "style") {
            // A style record may change styles without moving the pen, and then it adds no edge.
            if (d.has(r + "move_to.0"))
                edges.push_back({'m', int(d.num(r + "move_to.0")), int(d.num(r + "move_to.1"))});
        } else if (type == "line") {
            edges.push_back({'l', int(d.num(r + "to.0")), int(d.num(r + "to.1"))});
        } else if (type == "curve") {
            edges.push_back({'c', int(d.num(r + "to.0")), int(d.num(r + "to.1")),
                             int(d.num(r + "control.0")), int(d.num(r + "control.1"))});
        }
    }
    return edges;
}

} // namespace swftest
