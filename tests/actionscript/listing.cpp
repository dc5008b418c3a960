/*
 * Turns a script into text that tests can compare: it compiles the source, wraps the bytecode in a
 * movie, serializes that, and disassembles what an independent reader finds in the bytes. A
 * compile error returns early as text, before a movie exists.
 */
#include "listing.h"

#include "actionscript/compiler.h"
#include "swf/swf.h"
#include "swfread.h"

#include <gtest/gtest.h>

namespace astest {

std::string listing(const std::string &source) {
    actionscript::Result r = actionscript::compile(source);
    if (!r.ok())
        return "error: " + std::to_string(r.error->line) + ":" + std::to_string(r.error->column) +
               ": " + r.error->message;
    swf::Movie *movie = swf::Movie::create();
    EXPECT_TRUE(movie->add(swf::Action::from_bytes(r.bytes.data(), r.bytes.size())));
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(movie->serialize(bytes));
    swf::destroy(movie);
    const swfread::Movie parsed = swfread::parse(bytes);
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(parsed.warnings.empty()) << parsed.warnings.front();
    std::string out;
    for (const swfread::Tag *tag : swfread::find_tags(parsed.tags, swfread::kDoAction)) {
        const swfread::DoAction *action = tag->action();
        EXPECT_TRUE(action->has_end);
        out += swfread::disassemble(*action);
    }
    return out;
}

} // namespace astest
