/*
 * Runs programs with their standard streams redirected and collects output and exit status, and
 * manages scratch directories and files. run_process forks; the child rewires its descriptors and
 * executes the program, while the parent exchanges data with it in drain and only then waits for
 * its exit.
 */
#include "process.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <ftw.h>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// Closes each descriptor when its stream ends and marks it with -1; the loop is over when all
// three are -1. Both outputs are polled together because a child can stall on a full pipe of one
// while the other stays silent.
void drain(int out_fd, int err_fd, int in_fd, const std::string &input, ProcessResult &r) {
    size_t written = 0;
    // With nothing to send, the child still needs to see end of file on its input.
    if (in_fd >= 0 && input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    while (out_fd >= 0 || err_fd >= 0 || in_fd >= 0) {
        pollfd fds[3];
        int n = 0;
        int idx_out = -1, idx_err = -1, idx_in = -1;
        if (out_fd >= 0) fds[idx_out = n++] = {out_fd, POLLIN, 0};
        if (err_fd >= 0) fds[idx_err = n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[idx_in = n++] = {in_fd, POLLOUT, 0};
        if (poll(fds, n, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        char buf[65536];
        auto pump = [&](int idx, int &fd, std::string &dst) {
            // A hang-up is also answered with a read: bytes may remain in the pipe, and only a
            // read of 0 shows that it is empty.
            if (idx < 0 || !(fds[idx].revents & (POLLIN | POLLHUP | POLLERR))) return;
            ssize_t got = read(fd, buf, sizeof buf);
            if (got <= 0) {
                close(fd);
                fd = -1;
            } else {
                dst.append(buf, static_cast<size_t>(got));
            }
        };
        pump(idx_out, out_fd, r.out);
        pump(idx_err, err_fd, r.err);
        if (idx_in >= 0 && (fds[idx_in].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_fd, input.data() + written, input.size() - written);
            if (put <= 0) {
                close(in_fd);
                in_fd = -1;
            } else {
                written += static_cast<size_t>(put);
                if (written == input.size()) {
                    close(in_fd);
                    in_fd = -1;
                }
            }
        }
    }
}

int remove_entry(const char *path, const struct stat *, int, struct FTW *) {
    return ::remove(path);
}

} // namespace

ProcessResult run_process(const std::vector<std::string> &argv, const std::string &stdin_data,
                          const std::string &cwd, const std::string &stdin_file) {
    ProcessResult r;
    int out[2], err[2], in[2];
    if (pipe(out) || pipe(err) || pipe(in)) return r;
    // Writing to a child that has closed its input then fails with an error, on which drain closes
    // the pipe, instead of killing the test program.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid == 0) {
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
        if (!stdin_file.empty()) {
            int fd = open(stdin_file.c_str(), O_RDONLY);
            if (fd < 0) _exit(127);
            dup2(fd, 0);
            close(fd);
        } else {
            dup2(in[0], 0);
        }
        dup2(out[1], 1);
        dup2(err[1], 2);
        // This includes the write end of the child's own input; while it held that, it would not
        // see end of file there.
        for (int fd : {out[0], out[1], err[0], err[1], in[0], in[1]})
            close(fd);
        std::vector<char *> args;
        for (const auto &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        // execv does not search PATH, so the first argument has to be a path to the program.
        execv(args[0], args.data());
        _exit(127);
    }
    // If the parent kept these write ends, its reads would not reach end of file.
    close(out[1]);
    close(err[1]);
    close(in[0]);
    // With an input file, the comma expression closes the unused pipe and yields -1, so stdin_data
    // is ignored.
    drain(out[0], err[0], stdin_file.empty() ? in[1] : (close(in[1]), -1), stdin_data, r);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137. The child itself exits with 127 when the directory,
    // the input file or the program cannot be used.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

ProcessResult run_pel(const std::vector<std::string> &args, const std::string &stdin_data,
                      const std::string &cwd) {
    std::vector<std::string> argv{PEL_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return run_process(argv, stdin_data, cwd);
}

TempDir::TempDir() {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pel-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so it gets a writable, zero-terminated copy. On
    // failure path_ stays empty and the destructor removes nothing.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data())) path_ = buf.data();
}

TempDir::~TempDir() {
    // FTW_DEPTH visits the contents before their directory, which must be empty to be removed;
    // FTW_PHYS removes symbolic links without following them.
    if (!path_.empty()) nftw(path_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::write(const std::string &name, const std::string &content) const {
    const std::string p = file(name);
    // The temporary stream is closed at the end of this statement, so the content is written out
    // before the path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p;
}

void TempDir::make_dir(const std::string &name) const {
    mkdir(file(name).c_str(), 0700);
}

// Names come in the order readdir gives, unsorted; a directory that cannot be opened gives an
// empty list.
std::vector<std::string> TempDir::entries() const {
    std::vector<std::string> names;
    if (DIR *d = opendir(path_.c_str())) {
        while (dirent *e = readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        closedir(d);
    }
    return names;
}

std::string read_file(const std::string &path) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
