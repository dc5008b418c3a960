#pragma once

// Map from an element's id text to the element: a chained hash table whose chains are
// indices into one array of entries kept in insertion order. Entries keep their key's hash,
// so growth never hashes a text again and a chain walk compares texts only on equal hashes.

struct svgdoc_element_t;

struct svgdoc_idmap_entry_t {
    const char *key; // borrowed from the element
    svgdoc_element_t *value;
    int next;      // next entry of the same chain, -1 at the end
    unsigned hash; // the key's keyed hash; its remainder by the bucket count is the chain
};

struct svgdoc_idmap_t {
    int *buckets;                  // growable array: first entry of each chain or -1
    svgdoc_idmap_entry_t *entries; // growable array, insertion order
};

extern const unsigned svgdoc_idmap_primes[28];

svgdoc_idmap_t *svgdoc_idmap_create(unsigned expected);
void svgdoc_idmap_free(svgdoc_idmap_t *map);
// 0 inserted; 1 memory ran out; 2 the key is already present.
int svgdoc_idmap_insert(svgdoc_idmap_t *map, const char *key, svgdoc_element_t *element);
svgdoc_element_t *svgdoc_idmap_lookup(const svgdoc_idmap_t *map, const char *key);
unsigned svgdoc_idmap_hash(const svgdoc_idmap_t *map, const char *key);
unsigned svgdoc_idmap_key_hash(const char *key);
bool svgdoc_idmap_keys_equal(const char *a, const char *b);
unsigned svgdoc_idmap_prime_at_least(unsigned n);
int svgdoc_idmap_add_entry(svgdoc_idmap_t *map, const char *key, unsigned hash,
                           svgdoc_element_t *element, unsigned bucket);
int svgdoc_idmap_rehash(svgdoc_idmap_t *map, unsigned entries);
int svgdoc_idmap_bucket_count(const svgdoc_idmap_t *map);
int svgdoc_idmap_entry_count(const svgdoc_idmap_t *map);
