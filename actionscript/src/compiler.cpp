/*
 * Parses, analyses scopes and generates code in one call, turning a failure into a Result with an
 * error and no bytes.
 */
#include "actionscript/compiler.h"

#include "codegen.h"
#include "error.h"
#include "parser.h"
#include "scope.h"

#include <new>

namespace actionscript {

// Since this is noexcept, an exception of a kind not caught below ends the program.
Result compile(std::string_view source) noexcept {
    Result result;
    try {
        detail::Parser parser(source);
        detail::NodePtr program = parser.parse_program();
        const std::vector<detail::Scope> scopes = detail::analyse(*program);
        result.bytes = detail::generate(*program, scopes);
    } catch (const detail::CompileError &e) {
        result.bytes.clear();
        result.error = Error{e.line, e.column, e.message};
    } catch (const std::bad_alloc &) {
        result.bytes.clear();
        result.error = Error{0, 0, "out of memory"};
    }
    return result;
}

} // namespace actionscript
