/*
 * Tests the hash map from id strings to elements, the growable array, and the registration of
 * element ids in a document. The map is checked both through its calls and by walking its buckets
 * and entries, so these tests depend on its layout: a bucket holds the index of its first entry,
 * and entries link by index. The map and array tests need no document; the last test registers
 * elements built on the stack.
 */
#include "support.h"

#include "base/siphash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include <string>
#include <vector>

namespace {

// Owns one map for the length of a test and frees it on every exit, including a failed ASSERT. Use
// it in place; a copy would free the same map again.
struct map_ptr {
    svgdoc_idmap_t *map;
    explicit map_ptr(unsigned expected) : map(svgdoc_idmap_create(expected)) {}
    ~map_ptr() { svgdoc_idmap_free(map); }
};

// Makes distinct non-null pointers, 16 bytes apart, to serve as map values: fake(1) is 0x1010.
// They point at no element and may be compared but not dereferenced.
svgdoc_element_t *fake(int i) {
    return reinterpret_cast<svgdoc_element_t *>(0x1000 + 16 * i);
}

// Picks the smallest table entry that is not below n: 53 stays 53, 54 moves on to 97. Requests
// above the largest entry get that entry, so the result can be smaller than n.
TEST(IdMap, PrimeTable) {
    const struct {
        unsigned n;
        unsigned prime;
    } cases[] = {{0, 53},
                 {53, 53},
                 {54, 97},
                 {100, 193},
                 {194, 389},
                 {390, 769},
                 {4294967291u, 4294967291u},
                 {4294967295u, 4294967291u}};
    for (const auto &c : cases)
        EXPECT_EQ(svgdoc_idmap_prime_at_least(c.n), c.prime) << c.n;
}

// Ids made of "Aa" and "BB" blocks all share one value of a multiplicative string hash.
std::vector<std::string> colliding_ids(int blocks) {
    std::vector<std::string> ids;
    // Bit b of the counter chooses block b, so the loop yields 2^blocks different ids of equal
    // length. The blocks collide under a multiplier of 31 because 65*31+97 and 66*31+66 are both
    // 2112.
    for (unsigned bits = 0; bits < (1u << blocks); ++bits) {
        std::string id;
        for (int b = 0; b < blocks; ++b)
            id += bits >> b & 1 ? "BB" : "Aa";
        ids.push_back(id);
    }
    return ids;
}

// Counts the entries of each bucket by following the next indexes until a negative one ends the
// chain.
int longest_chain(const svgdoc_idmap_t *map) {
    int longest = 0;
    for (int b = 0; b < svgdoc_idmap_bucket_count(map); ++b) {
        int n = 0;
        for (int i = map->buckets[b]; i >= 0; i = map->entries[i].next)
            ++n;
        longest = std::max(longest, n);
    }
    return longest;
}

TEST(IdMap, KeyedHashSpreadsCollidingIds) {
    // The keyed hash itself, against a value from an independent implementation.
    const uint64_t zero_key[2] = {0, 0};
    EXPECT_EQ(svgdoc_siphash13(zero_key, "abc", 3), 13851880170939887858ull);

    std::vector<std::string> ids = colliding_ids(12);
    uint32_t first = 0;
    // Proves the fixture before using it: the ids must share one value of the plain 31-multiplier
    // hash, or the chain check below would show nothing.
    for (size_t i = 0; i < ids.size(); ++i) {
        uint32_t h = 0;
        for (char c : ids[i])
            h = h * 31u + static_cast<uint32_t>(static_cast<signed char>(c));
        if (i == 0) first = h;
        ASSERT_EQ(h, first) << "the fixture no longer collides";
    }
    map_ptr m(0);
    for (size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(svgdoc_idmap_insert(m.map, ids[i].c_str(), fake(static_cast<int>(i))), 0);
    EXPECT_EQ(svgdoc_idmap_entry_count(m.map), 4096);
    // With a hash that maps these ids to one value, all 4096 entries would sit in one chain. A
    // longest chain of 16 also means at least 256 buckets are in use, so the map has grown.
    EXPECT_LE(longest_chain(m.map), 16);
    for (size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(svgdoc_idmap_lookup(m.map, ids[i].c_str()), fake(static_cast<int>(i)));
        // The hash function returns a bucket index for the present table size, not a raw hash, and
        // repeats it for the same id.
        unsigned b = svgdoc_idmap_hash(m.map, ids[i].c_str());
        EXPECT_LT(b, static_cast<unsigned>(svgdoc_idmap_bucket_count(m.map)));
        EXPECT_EQ(b, svgdoc_idmap_hash(m.map, ids[i].c_str()));
    }
    EXPECT_LT(svgdoc_idmap_hash(m.map, ""),
              static_cast<unsigned>(svgdoc_idmap_bucket_count(m.map)));
}

// Compares contents, not addresses, hence the two separate buffers. Null equals null and differs
// from a string.
TEST(IdMap, KeysEqual) {
    std::string a = "x", b = "x";
    EXPECT_TRUE(svgdoc_idmap_keys_equal(a.c_str(), b.c_str()));
    EXPECT_TRUE(svgdoc_idmap_keys_equal(nullptr, nullptr));
    EXPECT_FALSE(svgdoc_idmap_keys_equal(a.c_str(), nullptr));
    EXPECT_FALSE(svgdoc_idmap_keys_equal("x", "y"));
}

// The second insert reports 2 and changes nothing: the first element stays and the count remains
// 1.
TEST(IdMap, DuplicateFromAnotherBufferIsRefused) {
    map_ptr m(100);
    std::string first = "x", second = "x";
    EXPECT_EQ(svgdoc_idmap_insert(m.map, first.c_str(), fake(1)), 0);
    EXPECT_EQ(svgdoc_idmap_insert(m.map, second.c_str(), fake(2)), 2);
    EXPECT_EQ(svgdoc_idmap_entry_count(m.map), 1);
    EXPECT_EQ(svgdoc_idmap_lookup(m.map, "x"), fake(1));
    EXPECT_EQ(svgdoc_idmap_lookup(m.map, "y"), nullptr);
}

TEST(IdMap, GrowsThroughThePrimesAndKeepsEveryEntry) {
    map_ptr m(100);
    std::vector<std::string> keys;
    // The ids are built before the first insert, so their c_str() pointers stay put for the whole
    // test.
    for (int i = 0; i < 800; ++i)
        keys.push_back("id" + std::to_string(i));
    // The table grows when the entries would outnumber the buckets: 193 entries fit in 193
    // buckets, and the 194th moves the map to 389. Earlier entries must be found again after each
    // move.
    const struct {
        int inserted;
        int buckets;
    } steps[] = {{193, 193}, {194, 389}, {389, 389}, {390, 769}, {770, 1543}};
    int done = 0;
    for (const auto &step : steps) {
        for (; done < step.inserted; ++done)
            ASSERT_EQ(svgdoc_idmap_insert(m.map, keys[done].c_str(), fake(done)), 0);
        EXPECT_EQ(svgdoc_idmap_bucket_count(m.map), step.buckets) << step.inserted;
        for (int i = 0; i < done; ++i)
            ASSERT_EQ(svgdoc_idmap_lookup(m.map, keys[i].c_str()), fake(i)) << keys[i];
    }
}

// Append doubles a full array, starting from capacity 1, whereas reserve and resize set the
// capacity exactly. Reserving less than the count drops the tail, here from nine elements to
// three.
TEST(Array, AppendDoublesAndReserveCuts) {
    void *raw = svgdoc_array_new_empty(sizeof(double));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(svgdoc_array_count(raw), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        double v = i * 1.5;
        ASSERT_EQ(svgdoc_array_append(&raw, &v), 0);
        capacities.push_back(svgdoc_array_capacity(raw));
    }
    EXPECT_EQ(capacities, (std::vector<int>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    // Taken after the appends, as they may move the block; for the same reason raw is read afresh
    // after the resize below.
    auto *d = static_cast<double *>(raw);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % alignof(double), 0u);
    EXPECT_EQ(d[8], 12.0);
    ASSERT_EQ(svgdoc_array_reserve(&raw, 3), 0);
    EXPECT_EQ(svgdoc_array_count(raw), 3);
    EXPECT_EQ(svgdoc_array_capacity(raw), 3);
    ASSERT_EQ(svgdoc_array_resize(&raw, 5), 0);
    EXPECT_EQ(svgdoc_array_capacity(raw), 5);
    EXPECT_EQ(static_cast<double *>(raw)[2], 3.0);
    svgdoc_array_free(&raw);
    EXPECT_EQ(raw, nullptr);
    void *sized = svgdoc_array_new(sizeof(int), 7);
    EXPECT_EQ(svgdoc_array_count(sized), 7);
    EXPECT_EQ(svgdoc_array_capacity(sized), 7);
    svgdoc_array_free(&sized);
}

// The first element to register an id keeps it. An element whose node is marked shared is a clone:
// registering it succeeds although "dup" is taken, and the lookup still returns the first element.
TEST(DocumentIds, RegisterAndLookup) {
    doc_ptr d = new_document();
    svgdoc_element_t a{}, b{}, clone{};
    svgdoc_xml_node_t plain{}, shared{};
    shared.shared = 1;
    std::string id1 = "dup", id2 = "dup";
    a.id = id1.data();
    a.node = &plain;
    b.id = id2.data();
    b.node = &plain;
    clone.id = id2.data();
    clone.node = &shared;
    EXPECT_EQ(svgdoc_register_id(d.get(), &a), 0);
    EXPECT_EQ(svgdoc_register_id(d.get(), &b), SVGDOC_STATUS_DUPLICATE_ID);
    EXPECT_EQ(svgdoc_register_id(d.get(), &clone), 0); // clones are never registered
    EXPECT_EQ(svgdoc_lookup_id(d.get(), "dup"), &a);
    EXPECT_EQ(svgdoc_lookup_id(d.get(), "other"), nullptr);
}

} // namespace
