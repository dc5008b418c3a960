#pragma once

#include <cstdint>

namespace pel {

// The results met last, for computations that documents repeat (the arcs of rounded corners,
// copies of one outline). A slot holds what the computation gave for exactly its key's bits,
// so a hit changes no result. Two slots per set, the older one giving way, so that the
// entries met together seldom push each other out. Key needs ==; the caller hashes it.
template <class Key, class Value, int SetBits> class recent_cache {
  public:
    // The value for key, made by make(Value &) when it is not held.
    template <class Make> const Value &get(const Key &key, std::uint64_t hash, Make &&make) {
        set &s = sets_[hash >> (64 - SetBits)];
        for (int way = 0; way < 2; ++way) {
            slot &e = s.ways[way];
            if (e.used && e.key == key) {
                s.older = 1 - way;
                return e.value;
            }
        }
        slot &e = s.ways[s.older];
        s.older = 1 - s.older;
        make(e.value);
        e.key = key;
        e.used = true;
        return e.value;
    }

  private:
    struct slot {
        Key key;
        bool used;
        Value value;
    };
    struct set {
        slot ways[2];
        int older;
    };
    set sets_[1 << SetBits] = {};
};

} // namespace pel
