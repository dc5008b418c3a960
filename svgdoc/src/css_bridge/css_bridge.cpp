/*
 * Manages the life of a document's sheet and of the counted blocks that hold declarations. A block
 * is a hidden header with a reference count, then the declaration array, then possibly the texts
 * it points to. The builder class collects declarations in two growing buffers through add, and
 * finish joins them into one such block, turning offsets into pointers. Holders take and drop
 * references by the array's address alone.
 */
#include "css_bridge/css_bridge.h"

#include "css_bridge/css_bridge_internal.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

// Running out of memory stays distinct from bad CSS; every other failure becomes a parse error.
svgdoc_status_t svgdoc_css_status(css::Status status) {
    switch (status) {
    case css::Status::Ok:
        return SVGDOC_STATUS_SUCCESS;
    case css::Status::NoMemory:
        return SVGDOC_STATUS_NO_MEMORY;
    default:
        return SVGDOC_STATUS_CSS_PARSE_ERROR;
    }
}

char *svgdoc_css_copy_text(const char *text) {
    if (!text) text = "";
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(std::malloc(n));
    if (copy) std::memcpy(copy, text, n);
    return copy;
}

// calloc leaves the counters at zero and the cascade, engine and shared lists null, which is how
// selection knows that it must still create them.
svgdoc_status_t svgdoc_css_sheet_new(svgdoc_css_sheet_t **sheet) {
    if (!sheet) return SVGDOC_STATUS_INVALID_CALL;
    *sheet = static_cast<svgdoc_css_sheet_t *>(std::calloc(1, sizeof(svgdoc_css_sheet_t)));
    if (!*sheet) return SVGDOC_STATUS_NO_MEMORY;
    (*sheet)->sheet = css::stylesheet_new(nullptr);
    if (!(*sheet)->sheet) {
        std::free(*sheet);
        *sheet = nullptr;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    (*sheet)->max_loads = SVGDOC_CSS_MAX_SHEET_LOADS;
    (*sheet)->max_bytes = SVGDOC_CSS_MAX_DOCUMENT_BYTES;
    (*sheet)->max_sheet_bytes = SVGDOC_CSS_MAX_SHEET_BYTES;
    return SVGDOC_STATUS_SUCCESS;
}

void svgdoc_css_sheet_free(svgdoc_css_sheet_t *sheet) {
    if (!sheet) return;
    // Drops only the references of the sheet's cache; a block that an element still holds survives
    // this.
    svgdoc_css_shared_lists_free(sheet->shared);
    css::sel_eng_destroy(sheet->engine);
    css::cascade_destroy(sheet->cascade); // releases its own reference to the sheet
    css::stylesheet_destroy(sheet->sheet);
    std::free(sheet);
}

namespace {

// Before every block: its count of holders, padded so that the array stays aligned as malloc
// aligns.
struct alignas(alignof(std::max_align_t)) block_header {
    size_t refs;
};

// Valid only for pointers that svgdoc_css_declarations_alloc returned, as it steps back over the
// header in front of the array.
block_header *header_of(svgdoc_css_declaration_t *declarations) {
    return reinterpret_cast<block_header *>(declarations) - 1;
}

} // namespace

svgdoc_css_declaration_t *svgdoc_css_declarations_alloc(size_t bytes) {
    // Without this check the sum could wrap round and yield a block far too small.
    if (bytes > SIZE_MAX - sizeof(block_header)) return nullptr;
    auto *h = static_cast<block_header *>(std::malloc(sizeof(block_header) + bytes));
    if (!h) return nullptr;
    h->refs = 1;
    return reinterpret_cast<svgdoc_css_declaration_t *>(h + 1);
}

void *svgdoc_css_declarations_allocation(svgdoc_css_declaration_t *declarations) {
    return declarations ? header_of(declarations) : nullptr;
}

// The count is a plain integer, so holders on several threads would need a lock of their own.
void svgdoc_css_declarations_ref(svgdoc_css_declaration_t *declarations) {
    if (declarations) ++header_of(declarations)->refs;
}

void svgdoc_css_declarations_free(svgdoc_css_declaration_t *declarations, int count) {
    (void)count; // the texts live in the array's own block
    if (!declarations) return;
    block_header *h = header_of(declarations);
    if (--h->refs == 0) std::free(h);
}

static_assert(sizeof(svgdoc_css_declaration_t) >= 2 * sizeof(size_t) + sizeof(int),
              "an entry is turned into a declaration in place");

svgdoc_css_declaration_block::~svgdoc_css_declaration_block() {
    std::free(entries_);
    std::free(text_);
}

bool svgdoc_css_declaration_block::grow(void **buffer, size_t *capacity, size_t needed) {
    if (needed <= *capacity) return true;
    // Capacity starts at 256 bytes and doubles: with 256 in hand and 700 needed it goes to 512,
    // then 1024.
    size_t bigger = *capacity ? *capacity : 256;
    while (bigger < needed) {
        if (bigger > SIZE_MAX / 2) return false;
        bigger *= 2;
    }
    // On failure realloc leaves the old buffer valid, and the caller's pointer and capacity still
    // describe it.
    void *grown = std::realloc(*buffer, bigger);
    if (!grown) return false;
    *buffer = grown;
    *capacity = bigger;
    return true;
}

bool svgdoc_css_declaration_block::add(const char *name, const char *value, int important) {
    // finish reports the count as an int, so it must not exceed INT_MAX.
    if (count_ >= static_cast<size_t>(INT_MAX)) return false;
    size_t name_size = std::strlen(name) + 1, value_size = std::strlen(value) + 1;
    // Entries take a declaration's room, so that finishing converts them where they are.
    size_t slot = sizeof(svgdoc_css_declaration_t);
    // Nothing is recorded until both buffers have room; a failure here leaves the earlier
    // declarations intact.
    if (!grow(reinterpret_cast<void **>(&entries_), &entries_capacity_, (count_ + 1) * slot) ||
        !grow(reinterpret_cast<void **>(&text_), &text_capacity_,
              text_size_ + name_size + value_size))
        return false;
    // Offsets, because growing may move the text buffer. Adding "fill" and "red" first stores
    // offsets 0 and 5 and leaves text_size_ at 9, where the next name begins.
    entry e{text_size_, text_size_ + name_size, important};
    std::memcpy(reinterpret_cast<char *>(entries_) + count_ * slot, &e, sizeof e);
    std::memcpy(text_ + text_size_, name, name_size);
    std::memcpy(text_ + text_size_ + name_size, value, value_size);
    text_size_ += name_size + value_size;
    ++count_;
    return true;
}

svgdoc_status_t svgdoc_css_declaration_block::finish(svgdoc_css_declaration_t **declarations,
                                                     int *count) {
    *declarations = nullptr;
    *count = 0;
    if (count_ == 0) return SVGDOC_STATUS_SUCCESS;
    size_t slot = sizeof(svgdoc_css_declaration_t);
    size_t array_size = count_ * slot;
    // If this fails the builder keeps its buffers, and its destructor releases them.
    auto *block = reinterpret_cast<char *>(svgdoc_css_declarations_alloc(array_size + text_size_));
    if (!block) return SVGDOC_STATUS_NO_MEMORY;
    std::memcpy(block, entries_, array_size);
    // Freed before the texts are copied, which keeps the peak of memory lower for long lists.
    std::free(entries_);
    entries_ = nullptr;
    entries_capacity_ = 0;
    char *texts = block + array_size;
    std::memcpy(texts, text_, text_size_);
    std::free(text_);
    text_ = nullptr;
    text_size_ = text_capacity_ = 0;
    // Each slot is read into a local entry before the declaration overwrites the same bytes.
    for (size_t i = 0; i < count_; ++i) {
        entry e;
        std::memcpy(&e, block + i * slot, sizeof e);
        svgdoc_css_declaration_t d{texts + e.name, texts + e.value, e.important};
        std::memcpy(block + i * slot, &d, sizeof d);
    }
    *declarations = reinterpret_cast<svgdoc_css_declaration_t *>(block);
    *count = static_cast<int>(count_);
    // Leaves the builder empty and ready for another list.
    count_ = 0;
    return SVGDOC_STATUS_SUCCESS;
}
