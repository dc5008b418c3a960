/*
 * Builds streams of action records byte by byte, low byte first, with strings shared through a
 * Pool. Runs of pushed values extend one open push record until an action, label or branch closes
 * it. Branches are written with a zero offset and noted as fixups; resolve() patches them, so it
 * must run after the last label is placed and before the bytes are used.
 */
#include "emitter.h"

#include <cmath>
#include <cstring>

namespace actionscript::detail {

namespace {

void put_u16(Bytes &b, std::size_t v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void put_u32(Bytes &b, std::uint32_t v) {
    put_u16(b, v & 0xFFFF);
    put_u16(b, v >> 16);
}

constexpr std::size_t kMaxRecord = 65535;

} // namespace

// Hands out indexes in first-use order. Once a string does not fit, full_ stays set and later new
// strings go inline too, while known ones keep their index.
int Pool::index(const std::string &s) {
    auto it = map_.find(s);
    if (it != map_.end()) return it->second;
    if (full_) return -1;
    if (strings_.size() >= 65535 || bytes_ + s.size() + 1 > kMaxRecord ||
        std::memchr(s.data(), 0, s.size())) {
        // A string with a zero byte cannot be a pool entry either; it is pushed
        // inline, cut where the player would cut it.
        if (!std::memchr(s.data(), 0, s.size())) full_ = true;
        return -1;
    }
    const int i = static_cast<int>(strings_.size());
    auto [pos, _] = map_.emplace(s, i);
    // Map keys stay at their address when the map rehashes, so these pointers remain valid.
    strings_.push_back(&pos->first);
    bytes_ += s.size() + 1;
    return i;
}

Bytes Pool::record() const {
    Bytes b{op::ConstantPool};
    put_u16(b, bytes_);
    put_u16(b, strings_.size());
    for (const std::string *s : strings_) {
        b.insert(b.end(), s->begin(), s->end());
        b.push_back(0);
    }
    return b;
}

// The record header is 3 bytes, the code and a 16-bit length, which is patched as values join: an
// int of 5 bytes followed by a bool of 2 raises it from 5 to 7. A new record starts when the
// length would pass 65535.
void Emitter::push_value(const Bytes &value) {
    if (open_push_ != SIZE_MAX && code_.size() - open_push_ - 3 + value.size() <= kMaxRecord) {
        code_.insert(code_.end(), value.begin(), value.end());
        const std::size_t len = code_.size() - open_push_ - 3;
        code_[open_push_ + 1] = static_cast<std::uint8_t>(len & 0xFF);
        code_[open_push_ + 2] = static_cast<std::uint8_t>(len >> 8);
        return;
    }
    open_push_ = code_.size();
    code_.push_back(op::Push);
    put_u16(code_, value.size());
    code_.insert(code_.end(), value.begin(), value.end());
}

void Emitter::push_string(const std::string &s) {
    const int i = pool_.index(s);
    if (i >= 0 && i < 256) {
        push_value({8, static_cast<std::uint8_t>(i)});
    } else if (i >= 0) {
        // Index 300 is 0x012C and goes out as 9, 0x2C, 0x01.
        push_value({9, static_cast<std::uint8_t>(i & 0xFF), static_cast<std::uint8_t>(i >> 8)});
    } else {
        Bytes v{0};
        const std::size_t n = std::strlen(s.c_str());
        v.insert(v.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
        v.push_back(0);
        push_value(v);
    }
}

void Emitter::push_int(std::int32_t v) {
    Bytes b{7};
    put_u32(b, static_cast<std::uint32_t>(v));
    push_value(b);
}

// Whole values in the int range take the shorter 5-byte form; -0 stays a double since an int would
// lose its sign, and NaN fails the comparisons.
void Emitter::push_number(double v) {
    if (v >= -2147483648.0 && v <= 2147483647.0 && v == std::floor(v) &&
        !(v == 0 && std::signbit(v))) {
        push_int(static_cast<std::int32_t>(v));
        return;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Bytes b{6};
    // The high word goes first: 1.5 gives 00 00 F8 3F, then four zero bytes.
    put_u32(b, static_cast<std::uint32_t>(bits >> 32));
    put_u32(b, static_cast<std::uint32_t>(bits));
    push_value(b);
}

void Emitter::action(std::uint8_t code) {
    open_push_ = SIZE_MAX;
    code_.push_back(code);
}

void Emitter::action(std::uint8_t code, const Bytes &payload) {
    open_push_ = SIZE_MAX;
    code_.push_back(code);
    put_u16(code_, payload.size());
    code_.insert(code_.end(), payload.begin(), payload.end());
}

void Emitter::append(const Bytes &record, const Bytes &body) {
    open_push_ = SIZE_MAX;
    code_.insert(code_.end(), record.begin(), record.end());
    code_.insert(code_.end(), body.begin(), body.end());
}

int Emitter::label() {
    labels_.push_back(SIZE_MAX);
    return static_cast<int>(labels_.size() - 1);
}

void Emitter::place(int label) {
    // A branch lands on a record boundary, so no push runs across it.
    open_push_ = SIZE_MAX;
    labels_[static_cast<std::size_t>(label)] = code_.size();
}

void Emitter::branch(std::uint8_t code, int label) {
    open_push_ = SIZE_MAX;
    fixups_.push_back({code_.size(), label, line_, column_});
    code_.push_back(code);
    put_u16(code_, 2);
    put_u16(code_, 0);
}

bool Emitter::resolve(int &line, int &column) {
    for (const Fixup &f : fixups_) {
        const auto target = static_cast<long long>(labels_[static_cast<std::size_t>(f.label)]);
        // Offsets count from the end of the 5-byte record: a branch at 10 to a label at 20 gets 20
        // - 15 = 5.
        const long long offset = target - static_cast<long long>(f.at + 5);
        if (offset < -32767 || offset > 32767) {
            line = f.line;
            column = f.column;
            return false;
        }
        const auto raw = static_cast<std::uint16_t>(static_cast<std::int16_t>(offset));
        code_[f.at + 3] = static_cast<std::uint8_t>(raw & 0xFF);
        code_[f.at + 4] = static_cast<std::uint8_t>(raw >> 8);
    }
    return true;
}

} // namespace actionscript::detail
