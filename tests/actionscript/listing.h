#pragma once

// Compiled scripts read back through the tests' own SWF reader.

#include <string>

namespace astest {

// A blue 50 x 50 square with the id "logo" at the top left of a 200 x 100 stage.
inline const char *const kSquareSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
    "<rect id='logo' width='50' height='50' fill='blue'/></svg>\n";

// The script compiled, put into a movie's DoAction by the writer, the movie
// parsed again and its actions listed one per line; or "error: L:C: text".
std::string listing(const std::string &source);

} // namespace astest
