// Fuzzes the ActionScript compiler. Whatever it accepts must be well-formed AVM1:
// records that fit their stream, branches that land on a record of the same
// stream, and function bodies that end on a record boundary inside their parent.
#include "actionscript/compiler.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Walks the records in [begin, end), then checks the branches found there.
void walk(const std::vector<std::uint8_t> &b, std::size_t begin, std::size_t end, int depth) {
    check(depth < 600);
    std::set<std::size_t> starts;
    std::vector<std::pair<std::size_t, long>> branches; // record end, offset
    std::size_t pos = begin;
    while (pos < end) {
        starts.insert(pos);
        const std::uint8_t code = b[pos++];
        check(code != 0); // the closing 0 is the writer's
        if (code < 0x80) continue;
        check(pos + 2 <= end);
        const std::size_t len = b[pos] | (b[pos + 1] << 8);
        pos += 2;
        check(pos + len <= end);
        if (code == 0x99 || code == 0x9D) {
            check(len == 2);
            branches.push_back({pos + 2, static_cast<std::int16_t>(b[pos] | (b[pos + 1] << 8))});
        }
        if (code == 0x8E) {
            check(len >= 2);
            const std::size_t body = b[pos + len - 2] | (b[pos + len - 1] << 8);
            check(pos + len + body <= end);
            walk(b, pos + len, pos + len + body, depth + 1);
            pos += body;
        }
        pos += len;
    }
    check(pos == end);
    starts.insert(end);
    for (const auto &[from, offset] : branches)
        check(starts.count(from + offset) == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view source(reinterpret_cast<const char *>(data), size);
    const actionscript::Result r = actionscript::compile(source);
    if (!r.ok()) {
        check(r.bytes.empty() && !r.error->message.empty());
        check(r.error->line >= 1 && r.error->column >= 1);
        return 0;
    }
    walk(r.bytes, 0, r.bytes.size(), 0);
    return 0;
}
