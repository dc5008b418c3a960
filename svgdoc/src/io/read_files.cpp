/*
 * Keeps a list, shared by the process and guarded by one mutex, of the files that were read, so
 * that callers can list them or ask whether a path is among them. Files are identified by device
 * and inode rather than by name.
 */
#include "svgdoc/read_files.h"

#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct entry {
    std::string path;
    unsigned long long device, inode;
};

std::mutex &lock() {
    // Built on first use, so it is ready even when called during another file's static
    // initialisation.
    static std::mutex m;
    return m;
}

std::vector<entry> &files() {
    static std::vector<entry> list;
    return list;
}

} // namespace

void svgdoc_read_files_record(const char *path) {
    struct stat info;
    if (!path || stat(path, &info) != 0) return;
    const unsigned long long device = info.st_dev, inode = info.st_ino;
    std::lock_guard<std::mutex> guard(lock());
    // A symbolic or hard link to a recorded file adds no second entry; the path recorded first
    // stays.
    for (const entry &e : files())
        if (e.device == device && e.inode == inode) return;
    try {
        files().push_back(entry{path, device, inode});
    } catch (...) {
        // Out of memory: the file goes unrecorded, as a file never read would.
    }
}

size_t svgdoc_read_file_count() {
    std::lock_guard<std::mutex> guard(lock());
    return files().size();
}

svgdoc_read_file_t svgdoc_read_file_at(size_t index) {
    std::lock_guard<std::mutex> guard(lock());
    if (index >= files().size()) return svgdoc_read_file_t{nullptr, 0, 0};
    const entry &e = files()[index];
    return svgdoc_read_file_t{e.path.c_str(), e.device, e.inode};
}

bool svgdoc_read_files_include(const char *path) {
    struct stat info;
    // A path that cannot be examined, such as one not yet created, counts as not included.
    if (!path || stat(path, &info) != 0) return 0;
    std::lock_guard<std::mutex> guard(lock());
    for (const entry &e : files())
        if (e.device == static_cast<unsigned long long>(info.st_dev) &&
            e.inode == static_cast<unsigned long long>(info.st_ino))
            return 1;
    return 0;
}

void svgdoc_read_files_clear() {
    std::lock_guard<std::mutex> guard(lock());
    files().clear();
}
