/*
 * Reads a whole script file into one null-terminated buffer and hands finished actions to the
 * movie. On success the caller owns the buffer, which comes from malloc; on failure the pointer
 * stays null and a message has been printed.
 */
#include "cli.h"
#include "swf/action.h"
#include "swf/movie.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

int pel_cli_read_script(const char *file, char **text) {
    *text = nullptr;
    std::FILE *f = std::fopen(file, "rb");
    if (!f) {
        std::fprintf(stderr, "fopen('%s') failed: %s\n", file, std::strerror(errno));
        return 0;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0) {
        std::fprintf(stderr, "fstat('%s') failed: %s\n", file, std::strerror(errno));
        std::fclose(f);
        return 0;
    }
    // A reported size of zero or less still gets one byte, for the terminator of an empty script.
    const size_t size = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    char *buffer = static_cast<char *>(std::malloc(size + 1));
    if (!buffer) {
        std::fputs("Failed to allocate memory for script\n", stderr);
        std::fclose(f);
        return 0;
    }
    size_t got = 0;
    for (;;) {
        // Capping at what remains keeps reads inside the buffer: 2048 bytes take two full reads,
        // then a zero want ends the loop.
        const size_t want = size - got < 1024 ? size - got : 1024;
        const size_t n = want ? std::fread(buffer + got, 1, want, f) : 0;
        got += n;
        if (n != 1024) break;
    }
    std::fclose(f);
    // The compiler sees only what was read, even when the file shrank meanwhile.
    buffer[got] = '\0';
    *text = buffer;
    return 1;
}

void pel_cli_add_action(swf::Movie *movie, swf::Action *action) {
    movie->add(action);
}
