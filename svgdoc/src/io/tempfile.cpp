#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "io/uri_internal.h"
#include "svgdoc/platform.h"
#include "svgdoc/resource.h"

// Private temporary files for downloaded and inline resources. Every file handed out is
// remembered until removed, so that a run that ends early (exit from a library's error
// callback) leaves none behind.

namespace {

// Never destroyed: the exit handler may run after static destructors.
std::vector<std::string> &live_files() {
    static auto *files = new std::vector<std::string>();
    return *files;
}

void remove_live_files() {
    for (const std::string &path : live_files())
        std::remove(path.c_str());
    live_files().clear();
}

void forget(const char *path) {
    auto &files = live_files();
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (*it == path) {
            files.erase(it);
            return;
        }
    }
}

} // namespace

svgdoc_status_t svgdoc_fetch_open_temp_file(char **path, FILE **stream) {
    if (!path || !stream) return SVGDOC_STATUS_INVALID_CALL;
    *path = nullptr;
    *stream = nullptr;
    try {
        static bool handler_installed = false;
        if (!handler_installed) {
            if (std::atexit(remove_live_files) != 0) return SVGDOC_STATUS_IO_ERROR;
            handler_installed = true;
        }
        std::string name = svgdoc_platform_temp_directory() + "/pel-XXXXXX";
        live_files().reserve(live_files().size() + 1);
        int fd = svgdoc_platform_make_temp_file(&name);
        if (fd < 0) return SVGDOC_STATUS_IO_ERROR;
        live_files().push_back(name);
        FILE *opened = fdopen(fd, "wb");
        char *copy = svgdoc_uri_strndup(name.c_str(), name.size());
        if (!opened || !copy) {
            if (opened)
                std::fclose(opened);
            else
                svgdoc_platform_close(fd);
            std::free(copy);
            std::remove(name.c_str());
            forget(name.c_str());
            return SVGDOC_STATUS_IO_ERROR;
        }
        *path = copy;
        *stream = opened;
        return SVGDOC_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

void svgdoc_fetch_remove_temp_file(char *path) {
    if (!path) return;
    std::remove(path);
    forget(path);
    std::free(path);
}
