#pragma once

// Compiled scripts read back through the tests' own SWF reader.

#include <string>

namespace astest {

// The script compiled, put into a movie's DoAction by the writer, the movie
// parsed again and its actions listed one per line; or "error: L:C: text".
std::string listing(const std::string &source);

} // namespace astest
