#pragma once

#include <cstddef>
#include <cstdint>

// SipHash-1-3 of a byte string under a 128-bit key: a keyed hash whose collisions cannot be
// built without the key.
uint64_t svgdoc_siphash13(const uint64_t key[2], const void *data, size_t size);

// The key of this process, drawn from the system's random source at first use.
const uint64_t *svgdoc_process_hash_key();
