#pragma once

// Reading the pictures the render tools write.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The PNG at path as 8-bit RGB rows from the top; false when it cannot be read.
bool read_png_rgb(const std::string &path, int &width, int &height, std::vector<std::uint8_t> &rgb);

} // namespace testsupport
