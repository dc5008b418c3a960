// A text listing of AVM1 action records, for tests of compiled actions.
#include "swfread.h"

#include <charconv>
#include <cstring>

namespace swfread {
namespace {

// Maps an action code to its display name and returns nullptr for a code that isn't listed, which
// disassemble turns into a hex fallback. The results are string literals, so callers may keep the
// pointer without owning it.
const char *short_name(std::uint8_t code) {
    switch (code) {
    case 0x04:
        return "NextFrame";
    case 0x05:
        return "PreviousFrame";
    case 0x06:
        return "Play";
    case 0x07:
        return "Stop";
    case 0x08:
        return "ToggleQuality";
    case 0x09:
        return "StopSounds";
    case 0x0A:
        return "Add";
    case 0x0B:
        return "Subtract";
    case 0x0C:
        return "Multiply";
    case 0x0D:
        return "Divide";
    case 0x0E:
        return "Equals";
    case 0x0F:
        return "Less";
    case 0x10:
        return "And";
    case 0x11:
        return "Or";
    case 0x12:
        return "Not";
    case 0x13:
        return "StringEquals";
    case 0x14:
        return "StringLength";
    case 0x15:
        return "StringExtract";
    case 0x17:
        return "Pop";
    case 0x18:
        return "ToInteger";
    case 0x1C:
        return "GetVariable";
    case 0x1D:
        return "SetVariable";
    case 0x20:
        return "SetTarget2";
    case 0x21:
        return "StringAdd";
    case 0x22:
        return "GetProperty";
    case 0x23:
        return "SetProperty";
    case 0x24:
        return "CloneSprite";
    case 0x25:
        return "RemoveSprite";
    case 0x26:
        return "Trace";
    case 0x27:
        return "StartDrag";
    case 0x28:
        return "EndDrag";
    case 0x29:
        return "StringLess";
    case 0x2A:
        return "Throw";
    case 0x2B:
        return "CastOp";
    case 0x2C:
        return "ImplementsOp";
    case 0x30:
        return "RandomNumber";
    case 0x31:
        return "MBStringLength";
    case 0x32:
        return "CharToAscii";
    case 0x33:
        return "AsciiToChar";
    case 0x34:
        return "GetTime";
    case 0x35:
        return "MBStringExtract";
    case 0x36:
        return "MBCharToAscii";
    case 0x37:
        return "MBAsciiToChar";
    case 0x3A:
        return "Delete";
    case 0x3B:
        return "Delete2";
    case 0x3C:
        return "DefineLocal";
    case 0x3D:
        return "CallFunction";
    case 0x3E:
        return "Return";
    case 0x3F:
        return "Modulo";
    case 0x40:
        return "NewObject";
    case 0x41:
        return "DefineLocal2";
    case 0x42:
        return "InitArray";
    case 0x43:
        return "InitObject";
    case 0x44:
        return "TypeOf";
    case 0x45:
        return "TargetPath";
    case 0x46:
        return "Enumerate";
    case 0x47:
        return "Add2";
    case 0x48:
        return "Less2";
    case 0x49:
        return "Equals2";
    case 0x4A:
        return "ToNumber";
    case 0x4B:
        return "ToString";
    case 0x4C:
        return "PushDuplicate";
    case 0x4D:
        return "StackSwap";
    case 0x4E:
        return "GetMember";
    case 0x4F:
        return "SetMember";
    case 0x50:
        return "Increment";
    case 0x51:
        return "Decrement";
    case 0x52:
        return "CallMethod";
    case 0x53:
        return "NewMethod";
    case 0x54:
        return "InstanceOf";
    case 0x55:
        return "Enumerate2";
    case 0x60:
        return "BitAnd";
    case 0x61:
        return "BitOr";
    case 0x62:
        return "BitXor";
    case 0x63:
        return "BitLShift";
    case 0x64:
        return "BitRShift";
    case 0x65:
        return "BitURShift";
    case 0x66:
        return "StrictEquals";
    case 0x67:
        return "Greater";
    case 0x68:
        return "StringGreater";
    case 0x69:
        return "Extends";
    case 0x81:
        return "GotoFrame";
    case 0x83:
        return "GetURL";
    case 0x87:
        return "StoreRegister";
    case 0x88:
        return "ConstantPool";
    case 0x8A:
        return "WaitForFrame";
    case 0x8B:
        return "SetTarget";
    case 0x8C:
        return "GoToLabel";
    case 0x8D:
        return "WaitForFrame2";
    case 0x8E:
        return "DefineFunction2";
    case 0x8F:
        return "Try";
    case 0x94:
        return "With";
    case 0x96:
        return "Push";
    case 0x99:
        return "Jump";
    case 0x9A:
        return "GetURL2";
    case 0x9B:
        return "DefineFunction";
    case 0x9D:
        return "If";
    case 0x9E:
        return "Call";
    case 0x9F:
        return "GotoFrame2";
    default:
        return nullptr;
    }
}

// Little-endian fields of one payload; reading past it sets `bad`.
struct Payload {
    // Held by reference, so a Payload must not outlive the record whose data it reads. The other
    // two members have defaults, which lets disassemble build one from the data alone.
    const std::vector<std::uint8_t> &d;
    std::size_t pos = 0;
    bool bad = false;
    // Every numeric read goes through here, so this single bounds check covers u16 and u32 too.
    // Past the end it returns 0 and leaves pos alone; callers may keep reading without checking
    // each field, because bad stays set once raised.
    std::uint8_t u8() {
        if (pos >= d.size()) {
            bad = true;
            return 0;
        }
        return d[pos++];
    }
    std::uint16_t u16() {
        // The low byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 34 12 give 0x1234.
        std::uint16_t lo = u8();
        return static_cast<std::uint16_t>(lo | (u8() << 8));
    }
    std::uint32_t u32() {
        std::uint32_t lo = u16();
        // The upper half is widened to unsigned before the shift; as a promoted int, a value of
        // 0x8000 or more would overflow when moved up 16 bits.
        return lo | (std::uint32_t(u16()) << 16);
    }
    // Reads up to a zero byte, which is consumed but not returned. If the payload ends first, the
    // characters gathered so far are still returned and bad is set, so the listing shows the
    // partial text next to its malformed mark.
    std::string str() {
        std::string s;
        while (true) {
            if (pos >= d.size()) {
                bad = true;
                return s;
            }
            char c = static_cast<char>(d[pos++]);
            if (c == 0) return s;
            s += c;
        }
    }
    bool done() const { return pos >= d.size(); }
};

// Keeps each listing entry on one line: quotes and backslashes get a backslash, and control bytes
// become hex escapes, so a newline prints as \x0a. Bytes from 0x80 up pass through unchanged,
// which leaves UTF-8 text intact.
std::string quote(const std::string &s) {
    std::string out = "\"";
    // Iterating as unsigned char matters: with a signed char, bytes from 0x80 up would be negative
    // and fall into the control-byte branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

template <class T> std::string number(T v) {
    char buf[64];
    // Without a precision argument, to_chars writes the shortest text that reads back to the same
    // value and ignores the locale, so expected listings stay stable. It adds no terminating zero,
    // hence the string is built from the returned end pointer.
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Reinterprets the 16 bits as a signed distance and always shows a sign: 0x0005 prints as +5,
// 0xFFFB as -5 and 0 as +0.
std::string signed_offset(std::uint16_t raw) {
    int v = static_cast<std::int16_t>(raw);
    return v >= 0 ? "+" + std::to_string(v) : std::to_string(v);
}

// One Push action can carry several values, each a type byte followed by data whose width depends
// on that type. The loop runs until the payload is used up, so 07 05 00 00 00 05 01 lists as "int
// 5, bool true".
std::string push_values(Payload &p) {
    std::string out;
    while (!p.done() && !p.bad) {
        if (!out.empty()) out += ", ";
        std::uint8_t type = p.u8();
        switch (type) {
        case 0:
            out += "string " + quote(p.str());
            break;
        case 1: {
            std::uint32_t v = p.u32();
            float f;
            // Copying the bits avoids the undefined behaviour of a pointer cast; 0x3FC00000
            // becomes 1.5.
            std::memcpy(&f, &v, 4);
            out += "float " + number(f);
            break;
        }
        case 2:
            out += "null";
            break;
        case 3:
            out += "undefined";
            break;
        case 4:
            out += "register r" + std::to_string(p.u8());
            break;
        case 5:
            out += p.u8() ? "bool true" : "bool false";
            break;
        case 6: {
            // The high word comes first.
            std::uint64_t hi = p.u32(), lo = p.u32();
            // For 1.0 the payload holds 00 00 F0 3F 00 00 00 00, so hi is 0x3FF00000 and lo is 0.
            // Each word is itself little-endian; only the order of the two words is swapped.
            std::uint64_t v = (hi << 32) | lo;
            double d;
            std::memcpy(&d, &v, 8);
            out += "double " + number(d);
            break;
        }
        case 7:
            out += "int " + std::to_string(static_cast<std::int32_t>(p.u32()));
            break;
        case 8:
            out += "constant c" + std::to_string(p.u8());
            break;
        case 9:
            out += "constant c" + std::to_string(p.u16());
            break;
        default:
            // The width of an unknown type's value can't be known, so there is no way to find the
            // next value. Setting bad ends the loop and marks the line malformed.
            out += "type" + std::to_string(type) + "?";
            p.bad = true;
            break;
        }
    }
    return out;
}

// Formats the payload of one action and advances p past what it has read. The caller judges the
// result by p afterwards, so each case must consume exactly its own fields: reading too few shows
// up as bytes left, too many as malformed.
std::string arguments(const ActionRecord &r, Payload &p) {
    switch (r.code) {
    case 0x81:
        return std::to_string(p.u16());
    case 0x83: {
        // Stored first so that the two strings are read in payload order; a single expression with
        // both reads would leave their order open.
        std::string url = quote(p.str());
        return url + " " + quote(p.str());
    }
    case 0x87:
        return "r" + std::to_string(p.u8());
    case 0x88: {
        std::uint16_t n = p.u16();
        std::string out;
        // The count comes from the data, so the loop also stops at the first failed read; a count
        // of 65535 with two strings present doesn't produce thousands of empty entries.
        for (unsigned i = 0; i < n && !p.bad; ++i)
            out += (i ? ", " : "") + quote(p.str());
        return out;
    }
    case 0x8A: {
        std::string frame = std::to_string(p.u16());
        return frame + " skip " + std::to_string(p.u8());
    }
    case 0x8B:
    case 0x8C:
        return quote(p.str());
    case 0x8D:
        return "skip " + std::to_string(p.u8());
    case 0x8E: {
        std::string name = quote(p.str());
        std::uint16_t n = p.u16();
        unsigned regs = p.u8();
        std::uint16_t flags = p.u16();
        std::string params;
        for (unsigned i = 0; i < n && !p.bad; ++i) {
            // The register number precedes the parameter name in the payload, so it is read in a
            // separate statement. Register 1 with name "a" prints as r1:a.
            unsigned reg = p.u8();
            params += (i ? ", " : "") + std::string("r") + std::to_string(reg) + ":" + p.str();
        }
        char f[8];
        std::snprintf(f, sizeof f, "0x%04x", flags);
        return name + " (" + params + ") registers " + std::to_string(regs) + " flags " + f +
               " size " + std::to_string(p.u16());
    }
    case 0x94:
        return "size " + std::to_string(p.u16());
    case 0x96:
        return push_values(p);
    case 0x99:
    case 0x9D:
        return signed_offset(p.u16());
    case 0x9A: {
        char f[8];
        std::snprintf(f, sizeof f, "0x%02x", p.u8());
        return f;
    }
    case 0x9B: {
        std::string name = quote(p.str());
        std::uint16_t n = p.u16();
        std::string params;
        for (unsigned i = 0; i < n && !p.bad; ++i)
            params += (i ? ", " : "") + p.str();
        return name + " (" + params + ") size " + std::to_string(p.u16());
    }
    case 0x9F: {
        std::uint8_t f = p.u8();
        std::string out = f & 1 ? "play" : "stop";
        // The bias field is present only when bit 1 is set, so it must not be read otherwise.
        // Bytes 03 05 00 give "play bias 5"; a lone 00 gives "stop".
        if (f & 2) out += " bias " + std::to_string(p.u16());
        return out;
    }
    default:
        // Actions without a decoder here, such as Try, are summarised by size. Moving pos to the
        // end marks the payload as consumed, so the caller doesn't also report bytes left.
        p.pos = p.d.size();
        return r.data.empty() ? "" : "(" + std::to_string(r.data.size()) + " bytes)";
    }
}

} // namespace

// Writes one line per record in stored order: name, arguments, then a mark if the payload didn't
// fit its decoder. Bad payloads are reported in the text rather than thrown, so a test sees the
// whole listing.
std::string disassemble(const DoAction &action) {
    std::string out;
    for (const ActionRecord &r : action.actions) {
        const char *name = short_name(r.code);
        std::string line;
        if (name) {
            line = name;
        } else {
            char buf[16];
            std::snprintf(buf, sizeof buf, "Action0x%02x", r.code);
            line = buf;
        }
        Payload p{r.data};
        // Codes below 0x80 have no payload in the SWF format, so they skip decoding. Should such a
        // record hold data anyway, p is still at 0 and the whole of it is reported as bytes left.
        std::string args = r.code >= 0x80 ? arguments(r, p) : "";
        if (!args.empty()) line += " " + args;
        // Malformed is tested first because, after a failed read, the position no longer says
        // anything useful about leftovers.
        if (p.bad)
            line += " <malformed>";
        else if (!p.done())
            line += " <" + std::to_string(r.data.size() - p.pos) + " bytes left>";
        out += line + "\n";
    }
    return out;
}

} // namespace swfread
