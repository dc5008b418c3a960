#pragma once

#include <string>

namespace actionscript::detail {

// Thrown inside the compiler at the first error; caught by compile().
struct CompileError {
    int line;
    int column;
    std::string message;
};

[[noreturn]] inline void fail(int line, int column, std::string message) {
    throw CompileError{line, column, std::move(message)};
}

// Deepest nesting of statements and expressions accepted.
inline constexpr int kMaxNesting = 500;

} // namespace actionscript::detail
