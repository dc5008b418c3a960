// Font loading on arbitrary bytes (font-definition files and anything
// FreeType opens), then a text in the font written into a movie.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "swf/font.h"
#include "swf/movie.h"
#include "swf/settings.h"
#include "swf/text.h"

namespace {
void quiet(const char *, ...) {}

// Fonts load from files: one scratch file per process.
const std::string &scratch() {
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_font.XXXXXX";
        int fd = ::mkstemp(name);
        if (fd >= 0) ::close(fd);
        return std::string(name);
    }();
    return path;
}

struct Cleanup {
    ~Cleanup() { std::remove(scratch().c_str()); }
} cleanup;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    swf::set_error_handler(quiet);
    swf::set_warning_handler(quiet);
    std::FILE *f = std::fopen(scratch().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    swf::Font *font = swf::Font::load(scratch().c_str());
    if (!font) return 0;
    swf::Text *text = swf::Text::create();
    swf::Movie *movie = swf::Movie::create();
    if (text && movie) {
        text->set_font(font);
        text->set_height(12);
        text->add_utf8_string("Ag\xC3\xA9 \xE6\xBC\xA2");
        text->utf8_string_width("xyz");
        movie->add(text);
        movie->next_frame();
        std::vector<std::uint8_t> bytes;
        movie->serialize(bytes);
    }
    swf::destroy(movie);
    swf::destroy(text);
    swf::destroy(font);
    return 0;
}
