/*
 * Finds elements by id through a hash table with chains. An insert hashes the key, looks along its
 * chain for a duplicate, appends an entry and makes it the head of the chain; once there are more
 * entries than buckets, the buckets are enlarged and the chains rebuilt. Keys are kept by pointer,
 * so an id text must stay alive and unchanged as long as the map uses it.
 */
#include "xml/idmap.h"

#include "base/array.h"

#include "base/siphash.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

// Must stay in ascending order, since the search takes the first prime that is large enough. Each
// is about double the one before, up to the last step, so the cost of rebuilding stays small per
// insert on average.
const unsigned svgdoc_idmap_primes[28] = {
    53u,        97u,        193u,       389u,       769u,        1543u,       3079u,
    6151u,      12289u,     24593u,     49157u,     98317u,      196613u,     393241u,
    786433u,    1572869u,   3145739u,   6291469u,   12582917u,   25165843u,   50331653u,
    100663319u, 201326611u, 402653189u, 805306457u, 1610612741u, 3221225473u, 4294967291u,
};

namespace {

void **as_array(int **buckets) {
    return reinterpret_cast<void **>(buckets);
}
void **as_array(svgdoc_idmap_entry_t **entries) {
    return reinterpret_cast<void **>(entries);
}

} // namespace

// 50 gives 53 and 54 gives 97. Above the last prime the result is smaller than n.
unsigned svgdoc_idmap_prime_at_least(unsigned n) {
    for (unsigned p : svgdoc_idmap_primes)
        if (p >= n) return p;
    return svgdoc_idmap_primes[27];
}

unsigned svgdoc_idmap_key_hash(const char *key) {
    // Keyed per process, so that no document can choose ids that share one chain.
    uint64_t h = svgdoc_siphash13(svgdoc_process_hash_key(), key, std::strlen(key));
    // Folds the upper half into the lower, so that all 64 bits have a say in the value kept.
    return static_cast<unsigned>(h ^ (h >> 32));
}

unsigned svgdoc_idmap_hash(const svgdoc_idmap_t *map, const char *key) {
    return svgdoc_idmap_key_hash(key) % static_cast<unsigned>(svgdoc_array_count(map->buckets));
}

bool svgdoc_idmap_keys_equal(const char *a, const char *b) {
    // Covers one shared text and also two null keys; a single null is unequal to any text.
    if (a == b) return 1;
    return a && b && std::strcmp(a, b) == 0;
}

svgdoc_idmap_t *svgdoc_idmap_create(unsigned expected) {
    auto *map = static_cast<svgdoc_idmap_t *>(std::calloc(1, sizeof(svgdoc_idmap_t)));
    if (!map) return nullptr;
    unsigned n = svgdoc_idmap_prime_at_least(expected);
    // Bucket counts beyond what an int array can hold are never reached in practice.
    if (n > 0x7fffffffu) n = svgdoc_idmap_prime_at_least(0x40000000u);
    map->entries = static_cast<svgdoc_idmap_entry_t *>(
        svgdoc_array_new_empty(static_cast<int>(sizeof(svgdoc_idmap_entry_t))));
    map->buckets =
        static_cast<int *>(svgdoc_array_new(static_cast<int>(sizeof(int)), static_cast<int>(n)));
    if (!map->entries || !map->buckets) {
        svgdoc_idmap_free(map);
        return nullptr;
    }
    for (unsigned i = 0; i < n; ++i)
        map->buckets[i] = -1;
    return map;
}

void svgdoc_idmap_free(svgdoc_idmap_t *map) {
    if (!map) return;
    svgdoc_array_free(as_array(&map->buckets));
    svgdoc_array_free(as_array(&map->entries));
    std::free(map);
}

namespace {

// Returns an index into entries, or -1. bucket must be the remainder of hash by the current bucket
// count, or a key that is present is missed.
int find(const svgdoc_idmap_t *map, const char *key, unsigned hash, unsigned bucket) {
    for (int i = map->buckets[bucket]; i >= 0; i = map->entries[i].next)
        if (map->entries[i].hash == hash && svgdoc_idmap_keys_equal(map->entries[i].key, key))
            return i;
    return -1;
}

} // namespace

svgdoc_element_t *svgdoc_idmap_lookup(const svgdoc_idmap_t *map, const char *key) {
    if (!map || !key) return nullptr;
    unsigned hash = svgdoc_idmap_key_hash(key);
    unsigned bucket = hash % static_cast<unsigned>(svgdoc_array_count(map->buckets));
    int i = find(map, key, hash, bucket);
    return i >= 0 ? map->entries[i].value : nullptr;
}

int svgdoc_idmap_add_entry(svgdoc_idmap_t *map, const char *key, unsigned hash,
                           svgdoc_element_t *element, unsigned bucket) {
    // The old head of the chain becomes the new entry's next, and the bucket changes only after
    // the append worked, so a failure leaves the chain as it was. Duplicates are not looked for
    // here; that is the caller's part.
    svgdoc_idmap_entry_t entry{key, element, map->buckets[bucket], hash};
    if (svgdoc_array_append(as_array(&map->entries), &entry) != 0) return 1;
    map->buckets[bucket] = svgdoc_array_count(map->entries) - 1;
    return 0;
}

int svgdoc_idmap_rehash(svgdoc_idmap_t *map, unsigned entries) {
    int count = svgdoc_array_count(map->buckets);
    if (static_cast<unsigned>(count) >= entries) return 0;
    unsigned n = svgdoc_idmap_prime_at_least(entries);
    // The array calls take an int count, so a larger prime is refused before the buckets are
    // touched.
    if (n > 0x7fffffffu) return 1;
    if (svgdoc_array_resize(as_array(&map->buckets), static_cast<int>(n)) != 0) return 1;
    for (unsigned i = 0; i < n; ++i)
        map->buckets[i] = -1;
    int total = svgdoc_array_count(map->entries);
    // Each entry is linked anew, as its remainder changes with n: hash 60 sits in bucket 7 of 53
    // but in bucket 60 of 97. Later entries end up nearer the head, as they do on insert.
    for (int i = 0; i < total; ++i) {
        unsigned b = map->entries[i].hash % n;
        map->entries[i].next = map->buckets[b];
        map->buckets[b] = i;
    }
    return 0;
}

int svgdoc_idmap_insert(svgdoc_idmap_t *map, const char *key, svgdoc_element_t *element) {
    unsigned hash = svgdoc_idmap_key_hash(key);
    unsigned bucket = hash % static_cast<unsigned>(svgdoc_array_count(map->buckets));
    if (find(map, key, hash, bucket) >= 0) return 2;
    if (svgdoc_idmap_add_entry(map, key, hash, element, bucket) != 0) return 1;
    unsigned entries = static_cast<unsigned>(svgdoc_array_count(map->entries));
    // The 54th entry is the first to exceed 53 buckets and moves the map to 97.
    if (entries > static_cast<unsigned>(svgdoc_array_count(map->buckets)))
        svgdoc_idmap_rehash(map, entries); // a failed growth only makes chains longer
    return 0;
}

int svgdoc_idmap_bucket_count(const svgdoc_idmap_t *map) {
    return svgdoc_array_count(map->buckets);
}

int svgdoc_idmap_entry_count(const svgdoc_idmap_t *map) {
    return svgdoc_array_count(map->entries);
}
