#pragma once

// The codes of the tags the writer emits, by their SWF names.

#include <cstddef>
#include <cstdint>

namespace swf::detail {

enum class TagCode : std::uint16_t {
    End = 0,
    ShowFrame = 1,
    SetBackgroundColor = 9,
    DoAction = 12,
    DefineBitsJPEG2 = 21,
    PlaceObject2 = 26,
    DefineShape3 = 32,
    DefineText2 = 33,
    DefineBitsLossless2 = 36,
    DefineEditText = 37,
    DefineSprite = 39,
    DefineFont2 = 48,
    FileAttributes = 69,
    PlaceObject3 = 70,
    DefineShape4 = 83,
};

// The first word of a tag header: the code above six bits of length (0x3F: a long header).
constexpr std::uint16_t tag_head(TagCode code, std::size_t size) noexcept {
    return static_cast<std::uint16_t>(static_cast<unsigned>(code) << 6 |
                                      (size < 0x3F ? static_cast<unsigned>(size) : 0x3Fu));
}

} // namespace swf::detail
