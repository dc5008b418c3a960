// Bad clip paths and masks end with a clear message and exit status 1, never a crash or a
// hang; large ones end with a movie or the writer's limit.

#include "movie_fixture.h"

#include <sstream>

namespace {

TEST(BadClipsAndMasks, EndWithTheFailureAndItsPlace) {
    struct Case {
        const char *body;
        const char *message; // the status text and where it was recorded
        const char *where;
    };
    const Case cases[] = {
        {"<rect width='5' height='5' clip-path='url(#none)'/>", "unknown referenced element",
         "element 'rect', property 'clip-path'"},
        {"<rect width='5' height='5' mask='url(#none)'/>", "unknown referenced element",
         "element 'rect', property 'mask'"},
        {"<rect id='r' width='5' height='5'/><rect width='5' height='5' clip-path='url(#r)'/>",
         "wrong type for referenced element", "element 'rect', property 'clip-path'"},
        {"<clipPath id='c'/><rect width='5' height='5' mask='url(#c)'/>",
         "wrong type for referenced element", "element 'rect', property 'mask'"},
        // Definitions whose content uses themselves stop at the bound of nested renders.
        {"<clipPath id='c'><rect width='5' height='5' clip-path='url(#c)'/></clipPath>"
         "<rect width='5' height='5' clip-path='url(#c)'/>",
         "internal error", "element 'clipPath'"},
        {"<mask id='m'><rect width='5' height='5' fill='white' mask='url(#m)'/></mask>"
         "<rect width='5' height='5' mask='url(#m)'/>",
         "internal error", "element 'mask'"},
        {"<clipPath id='a'><rect width='5' height='5'/></clipPath>"
         "<mask id='m'><rect width='5' height='5' clip-path='url(#a)' mask='url(#m)'/></mask>"
         "<g clip-path='url(#a)'><rect width='5' height='5' mask='url(#m)'/></g>",
         "internal error", "element 'mask'"},
        {"<clipPath id='c' clipPathUnits='ObjectBoundingBox'/>", "invalid value",
         "property 'clipPathUnits'"},
    };
    for (const Case &k : cases) {
        const auto c = clipfix::convert(k.body);
        EXPECT_EQ(c.result.status, 1) << k.body;
        EXPECT_NE(c.result.err.find(k.message), std::string::npos) << k.body << "\n"
                                                                   << c.result.err;
        EXPECT_NE(c.result.err.find(k.where), std::string::npos) << k.body << "\n" << c.result.err;
    }
}

TEST(BadClipsAndMasks, AnImageInAClipPathIsNoCrash) {
    // An image cannot be clip geometry: either it is refused with the render's status, or
    // (while images are not drawn) left out of a valid movie.
    const auto c = clipfix::convert("<clipPath id='c'><image width='5' height='5' "
                                    "xlink:href='data:image/png;base64,iVBORw0KGgo='/></clipPath>"
                                    "<rect width='5' height='5' clip-path='url(#c)'/>");
    if (c.result.status == 0) {
        EXPECT_TRUE(c.movie.ok);
    } else {
        EXPECT_EQ(c.result.status, 1);
        EXPECT_NE(c.result.err.find("svg render failed"), std::string::npos) << c.result.err;
    }
}

TEST(BadClipsAndMasks, ManyChildrenGiveAMovieOrTheWritersLimit) {
    struct Case {
        int children;
        int status;
    };
    for (const Case k : {Case{20000, 0}, Case{100000, 1}}) {
        std::ostringstream body;
        body << "<mask id='m'>";
        for (int i = 0; i < k.children; ++i)
            body << "<rect x='" << i % 400 << "' y='" << i / 400
                 << "' width='1' height='1' fill='white'/>";
        body << "</mask><rect width='400' height='400' mask='url(#m)'/>";
        const auto c = clipfix::convert(body.str());
        EXPECT_EQ(c.result.status, k.status) << k.children << c.result.err;
        if (k.status == 0) {
            // Every child is in the mask contents, after the transparent region rectangle.
            const swfread::Tag *biggest = nullptr;
            for (const swfread::Tag *t : swfread::find_tags(c.movie.tags, swfread::kDefineSprite))
                if (!biggest || swfread::placements(t->sprite()->tags).size() >
                                    swfread::placements(biggest->sprite()->tags).size())
                    biggest = t;
            ASSERT_NE(biggest, nullptr);
            EXPECT_EQ(swfread::placements(biggest->sprite()->tags).size(),
                      static_cast<size_t>(k.children) + 1);
        } else {
            EXPECT_NE(c.result.err.find("Error: (ming) more than 65535 items"), std::string::npos)
                << c.result.err;
        }
    }
}

} // namespace
