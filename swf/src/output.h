#pragma once

// State of one movie serialisation: the tag stream, character ids in the
// order definitions are written, and the reachability walk.

#include "bits.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace swf::detail {

class Output {
  public:
    Bytes tags;
    bool failed = false;
    // Code points the movie's texts use, per font, collected by the first
    // pass (sorted, no duplicates once finish_fonts has run).
    std::map<const void *, std::vector<std::uint32_t>> font_codes;
    void finish_fonts();

    // Id of a definition already written, or 0.
    int id_of(const void *key) const;
    // The next id for key, or -1 (after the error handler) when ids run out.
    int new_id(const void *key);

    // Cycle detection over clips: enter gives false when key is on the path.
    bool enter(const void *key);
    void leave(const void *key);
    bool seen(const void *key) const { return done_.count(key) != 0; }

  private:
    std::unordered_map<const void *, int> ids_;
    int next_ = 1;
    std::unordered_set<const void *> path_, done_;
};

// Writes the tag unless the output has failed.
void put_tag(Output &out, int code, const Bytes &body, bool long_form = false);

} // namespace swf::detail
