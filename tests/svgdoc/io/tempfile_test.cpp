/*
 * Exercises temporary files from creation through writing to removal, including removal when the
 * program exits early. The fixture points TMPDIR at its own directory for the length of each test,
 * so an empty directory at the end shows that nothing was left behind. The exit case runs in a
 * forked child, because only a process that outlives the exit can look for the file afterwards.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "io_test_util.h"
#include "svgdoc/resource.h"

namespace {

class TempFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        const char *old = std::getenv("TMPDIR");
        had_ = old != nullptr;
        // Copied, because the setenv below may invalidate what getenv returned; had_ keeps an
        // unset variable apart from an empty one.
        saved_ = old ? old : "";
        setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    void TearDown() override {
        if (had_)
            setenv("TMPDIR", saved_.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TempDir dir_;
    bool had_ = false;
    std::string saved_;
};

TEST_F(TempFiles, PrivateUniqueFilesInTheTemporaryDirectory) {
    char *a = nullptr, *b = nullptr;
    FILE *fa = nullptr, *fb = nullptr;
    ASSERT_EQ(svgdoc_fetch_open_temp_file(&a, &fa), 0);
    ASSERT_EQ(svgdoc_fetch_open_temp_file(&b, &fb), 0);
    EXPECT_STRNE(a, b);
    EXPECT_EQ(std::string(a).rfind(dir_.path() + "/", 0), 0u);
    struct stat info;
    ASSERT_EQ(stat(a, &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(svgdoc_fetch_write_file(fa, "abc", 3), 0);
    EXPECT_EQ(svgdoc_fetch_write_file(fa, nullptr, 0), 0);
    fclose(fa);
    fclose(fb);
    EXPECT_EQ(read_file(a), "abc");
    svgdoc_fetch_remove_temp_file(a);
    svgdoc_fetch_remove_temp_file(b);
    EXPECT_TRUE(dir_.entries().empty());
}

TEST_F(TempFiles, ShortWriteIsAnIoError) {
    FILE *full = fopen("/dev/full", "wb");
    if (!full) GTEST_SKIP() << "no /dev/full";
    // Without a buffer the three bytes go to the device during the write call; buffered, the
    // failure could wait until a later flush.
    setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_EQ(svgdoc_fetch_write_file(full, "abc", 3), SVGDOC_STATUS_IO_ERROR);
    fclose(full);
}

TEST_F(TempFiles, RemovedWhenTheProgramExitsEarly) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        char *path = nullptr;
        FILE *stream = nullptr;
        if (svgdoc_fetch_open_temp_file(&path, &stream) == 0) {
            fputs("partial", stream);
            fflush(stream);
            // The path goes out without its terminator; the parent's zeroed buffer, read one byte
            // short, supplies it.
            ssize_t ignored = write(fds[1], path, strlen(path));
            (void)ignored;
        }
        close(fds[1]);
        std::exit(1); // as a library's fatal error callback would
    }
    // While the parent holds a write end, read would block forever if the child sent nothing.
    close(fds[1]);
    char buffer[512] = {};
    ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_GT(n, 0);
    struct stat info;
    EXPECT_NE(stat(buffer, &info), 0) << buffer;
    EXPECT_TRUE(dir_.entries().empty());
}

} // namespace
