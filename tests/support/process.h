#pragma once

// Running the pel program (or any command) from tests, with its output captured.

#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1; // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs argv[0] with the arguments, standard input from stdin_data (or /dev/null when empty
// and stdin_file is empty), in the working directory cwd (the current one when empty).
ProcessResult run_process(const std::vector<std::string> &argv, const std::string &stdin_data = "",
                          const std::string &cwd = "", const std::string &stdin_file = "");

// The pel program built with this tree.
ProcessResult run_pel(const std::vector<std::string> &args, const std::string &stdin_data = "",
                      const std::string &cwd = "");

// A fresh directory under the system's temporary directory, removed by the destructor.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    // Writes a file in the directory and returns its path.
    std::string write(const std::string &name, const std::string &content) const;
    void make_dir(const std::string &name) const;
    // Names in the directory, "." and ".." left out.
    std::vector<std::string> entries() const;

  private:
    std::string path_;
};

std::string read_file(const std::string &path);

} // namespace testsupport
