#pragma once

#include "ancestor_filter.h"
#include "css/css.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace css {

struct Statement {
    StatementType type = StatementType::Ruleset;
    StyleSheet *sheet = nullptr;
    Statement *next = nullptr;
    Statement *prev = nullptr;
    Statement *tail = nullptr; // on a list head: a hint to its last statement
    Selector *selectors = nullptr;
    Declaration *decls = nullptr;
    Statement *media = nullptr;
};

// One selector of one ruleset, as the index files it.
struct RuleRef {
    unsigned rule;                             // position of the ruleset in the sheet
    unsigned selector;                         // index in its selector list
    uint32_t ancestor_hashes[kAncestorHashes]; // what its ancestors must have, 0-terminated
};

// Looks texts up without making strings of them; FNV-1a, since the keys are short names.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        std::size_t h = 14695981039346656037ull;
        for (unsigned char c : text)
            h = (h ^ c) * 1099511628211ull;
        return h;
    }
};
// Rules filed by a name: open addressing over the names' hashes, so that a look-up costs a
// hash of the name and, as a rule, one comparison.
class RuleMap {
  public:
    // The rules filed under name, a new empty list at first. Throws std::bad_alloc.
    std::vector<RuleRef> &operator[](std::string_view name) {
        if ((entries_.size() + 1) * 2 > slots_.size()) grow();
        const std::size_t h = TextHash{}(name);
        std::size_t i = place(h, name);
        if (slots_[i].entry == 0) {
            entries_.emplace_back(std::string(name), std::vector<RuleRef>());
            slots_[i] = Slot{h, static_cast<uint32_t>(entries_.size())};
        }
        return entries_[slots_[i].entry - 1].second;
    }
    const std::vector<RuleRef> *find(std::string_view name) const {
        if (entries_.empty()) return nullptr;
        const std::size_t i = place(TextHash{}(name), name);
        return slots_[i].entry ? &entries_[slots_[i].entry - 1].second : nullptr;
    }
    bool empty() const { return entries_.empty(); }

  private:
    struct Slot {
        std::size_t hash;
        uint32_t entry; // index into entries_ plus one; 0: free
    };
    // The slot of name, or the free one where it would go.
    std::size_t place(std::size_t h, std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = h & mask;
        for (; slots_[i].entry; i = (i + 1) & mask)
            if (slots_[i].hash == h && entries_[slots_[i].entry - 1].first == name) break;
        return i;
    }
    void grow() {
        std::vector<Slot> slots(slots_.empty() ? 16 : slots_.size() * 2, Slot{0, 0});
        const std::size_t mask = slots.size() - 1;
        for (const Slot &s : slots_) {
            if (!s.entry) continue;
            std::size_t i = s.hash & mask;
            while (slots[i].entry)
                i = (i + 1) & mask;
            slots[i] = s;
        }
        slots_.swap(slots);
    }

    std::vector<Slot> slots_; // a power of two in size, at most half full
    std::vector<std::pair<std::string, std::vector<RuleRef>>> entries_;
};

// Rulesets filed by the rightmost compound's id, else its first class, else its type, else
// among the universal ones; rebuilt whenever the sheet's statements change.
struct RuleIndex {
    std::vector<const Statement *> rules;
    RuleMap by_id, by_class, by_type;
    std::vector<RuleRef> universal;
};

struct StyleSheet {
    int refs = 1;
    Statement *statements = nullptr;
    unsigned long generation = 0;
    unsigned long index_generation = ~0ul;
    std::unique_ptr<RuleIndex> index;
};

// The sheet's index, built when missing or stale. Throws std::bad_alloc.
const RuleIndex &stylesheet_index(StyleSheet &);

} // namespace css
