/*
 * Wraps the POSIX and Linux calls the rest of the program needs: descriptors, the current
 * directory, opening regular files, temporary files, random bytes and a paging hint. Failures come
 * back as status codes, or as -1 or 0 where a descriptor or flag is returned.
 */
#include "svgdoc/platform.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

int svgdoc_platform_fileno(FILE *stream) {
    return stream ? fileno(stream) : -1;
}

int svgdoc_platform_dup(int fd) {
    // Takes the lowest free descriptor and marks it close-on-exec. For an fd of -1, as fileno
    // gives for a null stream, it fails with -1.
    return fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

void svgdoc_platform_close(int fd) {
    if (fd >= 0) close(fd);
}

svgdoc_status_t svgdoc_platform_getcwd(std::string *out) {
    try {
        char *cwd = getcwd(nullptr, 0);
        if (!cwd) return errno == ENOMEM ? SVGDOC_STATUS_NO_MEMORY : SVGDOC_STATUS_IO_ERROR;
        out->assign(cwd);
        std::free(cwd);
        return SVGDOC_STATUS_SUCCESS;
    } catch (const std::bad_alloc &) {
        return SVGDOC_STATUS_NO_MEMORY;
    }
}

svgdoc_status_t svgdoc_platform_status_from_errno(int error) {
    if (error == ENOENT) return SVGDOC_STATUS_FILE_NOT_FOUND;
    if (error == ENOMEM) return SVGDOC_STATUS_NO_MEMORY;
    return SVGDOC_STATUS_IO_ERROR;
}

void svgdoc_platform_prefer_huge_pages(void *begin, size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t huge = std::uintptr_t{2} << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(begin);
    // Rounds the start up and the end down to 2 MiB, so that only whole huge pages inside the
    // range are advised: 6 MiB starting at 3 MiB gives 4 to 8 MiB. A range without a whole page
    // leaves to at or below from.
    const std::uintptr_t from = (at + huge - 1) & ~(huge - 1);
    const std::uintptr_t to = (at + size) & ~(huge - 1);
    if (to > from) madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#else
    (void)begin;
    (void)size;
#endif
}

svgdoc_status_t svgdoc_platform_open_regular(const char *path, FILE **out,
                                             unsigned long long *size) {
    *out = nullptr;
    // O_NONBLOCK so that opening a FIFO without writer returns at once.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return svgdoc_platform_status_from_errno(errno);
    struct stat info;
    // Checks the opened descriptor rather than the path, so the answer holds for the very file
    // that will be read. Directories, FIFOs and devices are refused.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return SVGDOC_STATUS_IO_ERROR;
    }
    if (size) *size = info.st_size > 0 ? static_cast<unsigned long long>(info.st_size) : 0;
    // Non-blocking mode was wanted for the open alone; the reads that follow should block
    // normally.
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return SVGDOC_STATUS_IO_ERROR;
    }
    FILE *stream = fdopen(fd, "rb");
    if (!stream) {
        // Saved first, since close may overwrite errno.
        int error = errno;
        close(fd);
        return error == ENOMEM ? SVGDOC_STATUS_NO_MEMORY : SVGDOC_STATUS_IO_ERROR;
    }
    *out = stream;
    return SVGDOC_STATUS_SUCCESS;
}

std::string svgdoc_platform_temp_directory() {
    const char *dir = std::getenv("TMPDIR");
    if (dir && dir[0] == '/') return dir;
    return "/tmp";
}

int svgdoc_platform_make_temp_file(std::string *path_template) {
    // mkstemp creates the file exclusively with mode 0600.
    int fd = mkostemp(path_template->data(), O_CLOEXEC);
    if (fd >= 0) fchmod(fd, S_IRUSR | S_IWUSR);
    return fd;
}

int svgdoc_platform_random_bytes(void *buffer, size_t size) {
    auto *p = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
        // goes on until the buffer is full. 1 means success here, unlike the status codes.
        ssize_t got = getrandom(p, size, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        p += got;
        size -= static_cast<size_t>(got);
    }
    return 1;
}
