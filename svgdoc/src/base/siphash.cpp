/*
 * Computes SipHash-1-3 and supplies a key for it that lasts as long as the process. Input passes
 * through sip_state in little-endian words of eight bytes, so the result does not depend on the
 * machine's byte order. The hash takes its key as an argument, so a caller wanting the process key
 * fetches it first.
 */
#include "base/siphash.h"

#include <chrono>
#include <cstring>

#include "svgdoc/platform.h"

namespace {

inline uint64_t rotl(uint64_t x, int b) {
    // b must lie within 1 to 63, since shifting by 64 is undefined.
    return (x << b) | (x >> (64 - b));
}

struct sip_state {
    uint64_t v0, v1, v2, v3;
    void round() {
        v0 += v1;
        v1 = rotl(v1, 13);
        v1 ^= v0;
        v0 = rotl(v0, 32);
        v2 += v3;
        v3 = rotl(v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl(v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl(v1, 17);
        v1 ^= v2;
        v2 = rotl(v2, 32);
    }
};

uint64_t load_le64(const unsigned char *p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

struct process_key {
    uint64_t k[2];
    process_key() {
        if (!svgdoc_platform_random_bytes(k, sizeof k)) {
            // No random source: still different from run to run.
            uint64_t t = static_cast<uint64_t>(
                std::chrono::high_resolution_clock::now().time_since_epoch().count());
            k[0] = t ^ reinterpret_cast<uintptr_t>(this);
            k[1] = rotl(t, 29) ^ reinterpret_cast<uintptr_t>(&k);
        }
    }
};

} // namespace

uint64_t svgdoc_siphash13(const uint64_t key[2], const void *data, size_t size) {
    const auto *in = static_cast<const unsigned char *>(data);
    sip_state s{key[0] ^ 0x736f6d6570736575ull, key[1] ^ 0x646f72616e646f6dull,
                key[0] ^ 0x6c7967656e657261ull, key[1] ^ 0x7465646279746573ull};
    size_t whole = size - size % 8;
    for (size_t i = 0; i < whole; i += 8) {
        uint64_t m = load_le64(in + i);
        s.v3 ^= m;
        s.round();
        s.v0 ^= m;
    }
    // The top byte takes the size modulo 256, the lower ones the 0 to 7 leftover bytes: for size
    // 11, bytes 8 to 10 fill bits 0 to 23 and the top byte is 11.
    uint64_t last = static_cast<uint64_t>(size) << 56;
    for (size_t i = 0; i < size % 8; ++i)
        last |= static_cast<uint64_t>(in[whole + i]) << (8 * i);
    s.v3 ^= last;
    s.round();
    s.v0 ^= last;
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

const uint64_t *svgdoc_process_hash_key() {
    // Built once even if several threads arrive first together; hashes under it compare only
    // within this process.
    static const process_key key;
    return key.k;
}
