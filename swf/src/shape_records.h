#pragma once

// SHAPERECORDs to and from their file form.

#include "swf/shape.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace swf::detail {

constexpr std::size_t max_styles = 32767; // NumFillBits / NumLineBits are UB[4]

// Bytes put_records may write for n records.
constexpr std::size_t records_room(std::size_t n) {
    return 2 + n * 17;
}
// The bit widths byte, the records and the end record, at `at`; returns the end.
std::uint8_t *put_records(std::uint8_t *at, std::span<const Shape::Record> records, int fill_bits,
                          int line_bits);
// The records put_records wrote, back into out (room for all of them).
void get_records(const std::uint8_t *bytes, Shape::Record *out, std::size_t count, int fill_bits,
                 int line_bits);

} // namespace swf::detail
