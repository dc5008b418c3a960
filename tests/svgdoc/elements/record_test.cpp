// Element records are only as large as their kind needs: every kind is made, applied,
// copied, drawn and freed within its own record, and the transform is shared while absent.

#include "doc_fixture.h"

#include "base/arena.h"
#include "common/address_sanitizer.h"
#include "document/document_record.h"
#include "svgdoc/render_ops.h"
#include "svgdoc/transform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>

#if PEL_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace {

using docfix::Doc;
using docfix::parse_body;

// One element of every kind, with the transforms, ids and classes each can carry, and the
// copies that use, symbol and pattern references make.
const char *const every_kind =
    "<defs><symbol id='sym' viewBox='0 0 4 4'><rect width='4' height='4'/></symbol>"
    "<linearGradient id='lg' gradientTransform='rotate(9)'><stop offset='0' "
    "stop-color='red'/></linearGradient><radialGradient id='rg' xlink:href='#lg'/>"
    "<pattern id='p0' width='4' height='4' patternTransform='scale(2)'><circle r='1'/>"
    "</pattern><pattern id='p1' xlink:href='#p0'/>"
    "<clipPath id='cp' transform='translate(1)'><rect width='3' height='3'/></clipPath>"
    "<mask id='mk'><rect width='3' height='3' fill='white'/></mask>"
    "<marker id='mr' viewBox='0 0 2 2'><path d='M0 0L2 1z'/></marker></defs>"
    "<g id='g' class='k' transform='translate(3,4)'>"
    "<path id='path' d='M0 0L5 5' transform='rotate(30)' marker-end='url(#mr)'/>"
    "<polygon id='polygon' points='0 0 1 1 2 0'/><polyline points='0 0 1 1'/>"
    "<circle id='circle' class='c' r='2' transform='scale(1)'/><ellipse rx='1' ry='2'/>"
    "<line x2='3' y2='3' stroke='black'/><rect id='rect' width='2' height='2' "
    "fill='url(#p1)' clip-path='url(#cp)' mask='url(#mk)'/>"
    "<image id='image' width='1' height='1' xlink:href='a.png' transform='skewX(5)'/>"
    "<text id='text' x='1' y='2'>run<tspan dx='1'>span</tspan>tail</text>"
    "<use id='use' xlink:href='#sym' width='8' height='8'/>"
    "<use xlink:href='#path' transform='translate(9)'/></g>";

void each_element(svgdoc_element_t *e, const std::function<void(svgdoc_element_t *)> &visit) {
    visit(e);
    if (svgdoc_element_list_t *c = svgdoc_element_children(e))
        for (int i = 0; i < c->count; ++i)
            each_element(c->items[i], visit);
}

bool is_drawing_kind(svgdoc_element_kind_t kind) {
    return kind == SVGDOC_ELEMENT_PATH || kind == SVGDOC_ELEMENT_CIRCLE ||
           kind == SVGDOC_ELEMENT_ELLIPSE || kind == SVGDOC_ELEMENT_LINE ||
           kind == SVGDOC_ELEMENT_RECT || kind == SVGDOC_ELEMENT_IMAGE;
}

// The drawing kinds take less than the general record, a path two thirds at most; under
// AddressSanitizer every record of the document, and every copy of one (made by malloc to the
// kind's size), is read, copied, drawn and freed without touching a byte past its end.
TEST(ElementRecord, EveryKindLivesWithinItsOwnSize) {
    for (int k = SVGDOC_ELEMENT_SVG; k <= SVGDOC_ELEMENT_MARKER; ++k) {
        const auto kind = static_cast<svgdoc_element_kind_t>(k);
        const std::size_t size = svgdoc_element_size(kind);
        EXPECT_EQ(size % alignof(svgdoc_element_t), 0u) << k;
        if (is_drawing_kind(kind)) {
            EXPECT_LT(size, sizeof(svgdoc_element_t)) << k;
        } else {
            EXPECT_EQ(size, sizeof(svgdoc_element_t)) << k;
        }
    }
    EXPECT_LE(svgdoc_element_size(SVGDOC_ELEMENT_PATH) * 3, sizeof(svgdoc_element_t) * 2);

    svgdoc_status_t st;
    Doc d = parse_body(every_kind, &st);
    ASSERT_EQ(st, 0);
    std::set<int> kinds;
    int copies = 0;
    each_element(d->root, [&](svgdoc_element_t *e) {
        kinds.insert(e->kind);
        svgdoc_element_t *copy = nullptr;
        ASSERT_EQ(svgdoc_element_clone(&copy, e), 0) << e->kind;
        EXPECT_EQ(copy->kind, e->kind);
        EXPECT_EQ(std::memcmp(copy->transform, e->transform, sizeof(svgdoc_matrix_t)), 0);
        if (e->id) {
            EXPECT_STREQ(copy->id, e->id);
        }
        if (e->kind == SVGDOC_ELEMENT_PATH) {
            EXPECT_EQ(copy->data.path.kind, e->data.path.kind);
            EXPECT_NE(copy->data.path.head, nullptr);
        }
        if (e->kind == SVGDOC_ELEMENT_RECT) {
            EXPECT_EQ(copy->data.shape.rect.width.value, e->data.shape.rect.width.value);
        }
        if (e->kind == SVGDOC_ELEMENT_IMAGE) {
            EXPECT_EQ(copy->data.image_index, e->data.image_index);
        }
        svgdoc_element_free(copy);
        ++copies;
    });
    EXPECT_EQ(kinds.size(), 19u); // every kind, the root svg included
    EXPECT_GT(copies, 30);
    rec::Recorder log;
    EXPECT_EQ(svgdoc_render(d.get(), &rec::ops(), &log), 0);
    EXPECT_GT(docfix::count_calls(log, "render_path"), 0);
}

// The identity is one shared record; a transform of the document is the element's own,
// copies get their own, and applying the attributes again keeps the same values.
TEST(ElementRecord, TransformIsSharedOnlyWhileItIsTheIdentity) {
    svgdoc_status_t st;
    Doc d = parse_body(every_kind, &st);
    ASSERT_EQ(st, 0);
    struct Case {
        const char *id;
        svgdoc_matrix_t want;
        bool shared;
    } cases[] = {
        {"g", {1, 0, 0, 1, 3, 4}, false},
        {"circle", {1, 0, 0, 1, 0, 0}, true}, // scale(1) is the identity itself
        {"rect", {1, 0, 0, 1, 0, 0}, true},   // no attribute
        {"text", {1, 0, 0, 1, 0, 0}, true},
    };
    for (const Case &c : cases) {
        svgdoc_element_t *e = docfix::find(d->root, c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->transform == &svgdoc_matrix_identity, c.shared) << c.id;
        EXPECT_EQ(std::memcmp(e->transform, &c.want, sizeof c.want), 0) << c.id;
        EXPECT_EQ(e->owns_transform, 0) << c.id; // the document's storage
        svgdoc_element_t *copy = nullptr;
        ASSERT_EQ(svgdoc_element_clone(&copy, e), 0);
        EXPECT_EQ(copy->transform == e->transform, c.shared) << c.id;
        EXPECT_EQ(std::memcmp(copy->transform, &c.want, sizeof c.want), 0) << c.id;
        svgdoc_element_free(copy);
        const svgdoc_matrix_t *before = e->transform;
        ASSERT_EQ(svgdoc_element_apply_attributes(e), 0) << c.id;
        EXPECT_EQ(e->transform, before) << c.id; // rewritten in place, nothing new taken
        EXPECT_EQ(std::memcmp(e->transform, &c.want, sizeof c.want), 0) << c.id;
    }
    svgdoc_element_t *path = docfix::find(d->root, "path");
    ASSERT_NE(path, nullptr);
    EXPECT_NEAR(path->transform->b, 0.5, 1e-12);
}

// Without a document there is no storage to borrow: the record and its transform are the
// element's own and go with it (the leak checker sees any that stays).
TEST(ElementRecord, WithoutADocumentTheTransformIsOwned) {
    svgdoc_status_t st;
    Doc d = parse_body("<rect id='r' width='1' height='1' transform='translate(5)'/>", &st);
    ASSERT_EQ(st, 0);
    svgdoc_element_t *r = docfix::find(d->root, "r");
    ASSERT_NE(r, nullptr);
    svgdoc_element_t *loose = nullptr;
    ASSERT_EQ(svgdoc_element_create(&loose, SVGDOC_ELEMENT_RECT, r->node, nullptr, nullptr), 0);
    EXPECT_EQ(loose->in_arena, 0);
    EXPECT_EQ(loose->transform, &svgdoc_matrix_identity);
    ASSERT_EQ(svgdoc_element_apply_attributes(loose), 0);
    EXPECT_EQ(loose->owns_transform, 1);
    EXPECT_EQ(loose->transform->e, 5);
    svgdoc_element_t *copy = nullptr;
    ASSERT_EQ(svgdoc_element_clone(&copy, loose), 0);
    EXPECT_EQ(copy->owns_transform, 1);
    EXPECT_NE(copy->transform, loose->transform);
    svgdoc_element_free(loose);
    EXPECT_EQ(copy->transform->e, 5); // still its own after the source went
    svgdoc_element_free(copy);
}

#if PEL_ADDRESS_SANITIZER
// The free space of an arena block is poisoned, so that a record read past its end is
// caught as with malloc; what was handed out stays usable until the arena goes.
TEST(ElementRecord, ArenaSpaceBeyondEachRecordIsPoisoned) {
    svgdoc_arena_t *arena = svgdoc_arena_new();
    ASSERT_NE(arena, nullptr);
    auto *a = static_cast<char *>(svgdoc_arena_alloc(arena, 20));
    auto *b = static_cast<char *>(svgdoc_arena_alloc(arena, 8));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(__asan_region_is_poisoned(a, 20), nullptr);
    EXPECT_TRUE(__asan_address_is_poisoned(a + 20));
    EXPECT_TRUE(__asan_address_is_poisoned(b + 8));
    std::memset(a, 1, 20);
    std::memset(b, 2, 8);
    svgdoc_arena_free(arena);
}
#endif

} // namespace
