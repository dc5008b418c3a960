#pragma once

// A compiler from ActionScript 1 and 2 frame scripts to AVM1 action records,
// as SWF 8 players run them. It knows nothing of movies or files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace actionscript {

// Where compilation stopped: 1-based line and column (in characters).
struct Error {
    int line = 0;
    int column = 0;
    std::string message;
};

struct Result {
    // The action records, constant pool first, without the closing 0.
    std::vector<std::uint8_t> bytes;
    // Set when the source did not compile; bytes is then empty.
    std::optional<Error> error;
    bool ok() const noexcept { return !error; }
};

// Compiles UTF-8 source (a leading BOM skipped; bytes that are not UTF-8 are
// read as Latin-1). Stops at the first error.
Result compile(std::string_view source) noexcept;

} // namespace actionscript
