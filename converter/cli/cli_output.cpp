#include "cli_output.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary file of the run, for removal when the process ends early (exit from an
// error callback, a signal). Fixed storage: the signal handler may only unlink.
char pending[PATH_MAX + 64];

void remove_pending() {
    if (pending[0]) unlink(pending);
    pending[0] = '\0';
}

extern "C" void remove_pending_on_signal(int sig) {
    if (pending[0]) unlink(pending);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void watch_pending(const std::string &path) {
    static bool installed = false;
    if (path.size() >= sizeof pending) return;
    std::memcpy(pending, path.c_str(), path.size() + 1);
    if (installed) return;
    installed = true;
    std::atexit(remove_pending);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old;
        // Leave a signal that the caller ignores ignored.
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        std::signal(sig, remove_pending_on_signal);
    }
}

int fail_open(const char *name, int error) {
    std::fprintf(stderr, "Failed to open SWF file '%s' for writing: %s\n", name,
                 std::strerror(error));
    return 0;
}

std::string folder_of(const std::string &path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The mode a new file gets from fopen: 0666 less the umask.
mode_t new_file_mode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

pel_cli_output_t::~pel_cli_output_t() {
    pel_cli_output_discard(this);
}

int pel_cli_output_open(const char *name, pel_cli_output_t *out) {
    if (!name) {
        out->stream = stdout;
        return 1;
    }
    struct stat info;
    const bool exists = stat(name, &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) {
        out->stream = std::fopen(name, "wb");
        if (!out->stream) return fail_open(name, errno);
        out->owns_stream = true;
        return 1;
    }
    std::string target = name;
    mode_t mode = new_file_mode();
    if (exists) {
        // The file must be writable as it was before; opening it without truncation
        // changes nothing.
        const int probe = open(name, O_WRONLY | O_CLOEXEC);
        if (probe < 0) return fail_open(name, errno);
        close(probe);
        // A symbolic link keeps pointing at the file it names: the file is replaced.
        char *resolved = realpath(name, nullptr);
        if (resolved) {
            target = resolved;
            std::free(resolved);
        }
        mode = info.st_mode & 07777;
    } else {
        struct stat link;
        if (lstat(name, &link) == 0) {
            // A link to nothing: writing through it creates the file it names.
            out->stream = std::fopen(name, "wb");
            if (!out->stream) return fail_open(name, errno);
            out->owns_stream = true;
            return 1;
        }
    }
    std::string base =
        target.substr(target.rfind('/') == std::string::npos ? 0 : target.rfind('/') + 1);
    std::string temporary = folder_of(target) + "/." + base + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return fail_open(name, errno);
    watch_pending(temporary);
    out->temporary = temporary;
    out->target = target;
    // The replacement keeps the old file's owner and mode where this process may set them;
    // a file that stays the runner's is not writable by the old file's group or others.
    if (exists && (info.st_uid != geteuid() || info.st_gid != getegid()) &&
        fchown(fd, info.st_uid, info.st_gid) != 0)
        mode &= 0755;
    fchmod(fd, mode);
    out->stream = fdopen(fd, "wb");
    if (!out->stream) {
        const int error = errno;
        close(fd);
        pel_cli_output_discard(out);
        return fail_open(name, error);
    }
    out->owns_stream = true;
    return 1;
}

bool pel_cli_output_is_file(const pel_cli_output_t *out, unsigned long long device,
                            unsigned long long inode) {
    if (out->target.empty()) return false;
    struct stat a;
    return stat(out->target.c_str(), &a) == 0 &&
           static_cast<unsigned long long>(a.st_dev) == device &&
           static_cast<unsigned long long>(a.st_ino) == inode;
}

int pel_cli_output_commit(pel_cli_output_t *out) {
    if (!out->stream) return 0;
    std::FILE *stream = out->stream;
    out->stream = nullptr;
    if (!out->owns_stream) return std::fflush(stream) == 0 && !out->discarded ? 1 : 0;
    out->owns_stream = false;
    const bool closed = std::fclose(stream) == 0;
    if (out->temporary.empty()) return closed ? 1 : 0;
    if (!closed || rename(out->temporary.c_str(), out->target.c_str()) != 0) {
        pel_cli_output_discard(out);
        return 0;
    }
    out->temporary.clear();
    pending[0] = '\0';
    return 1;
}

void pel_cli_output_discard(pel_cli_output_t *out) {
    if (out->stream && out->owns_stream) std::fclose(out->stream);
    out->stream = nullptr;
    out->owns_stream = false;
    if (!out->temporary.empty()) {
        unlink(out->temporary.c_str());
        out->temporary.clear();
        pending[0] = '\0';
    }
}

int pel_cli_standard_descriptors() {
    int mask = 0;
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Descriptors below fd are open, so open() gives fd itself.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened == fd)
            mask |= 1 << fd;
        else if (opened >= 0)
            close(opened);
    }
    return mask;
}
