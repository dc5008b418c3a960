// Group opacity: the group's drawing collected in a clip placed as one layer with an alpha
// multiplier, so overlapping children do not show through one another.
#include "converter/containers.h"
#include "converter/movie.h"
#include "mask.h"

#include "swf/display.h"

#include <new>

namespace {
constexpr int blend_layer = 2;
} // namespace

// The node is linked only once its clip exists, so a failure leaves the stack as it was.
svgdoc_status_t pel_opacity_push(pel_movie_t *movie, pel_gstate_t *state, double opacity) {
    auto *node = new (std::nothrow) pel_opacity_node_t{};
    if (!node) return SVGDOC_STATUS_NO_MEMORY;
    node->group_clip = pel_movie_new_clip(movie);
    if (!node->group_clip) {
        delete node;
        return SVGDOC_STATUS_NO_MEMORY;
    }
    node->opacity = opacity;
    node->owner = state;
    node->next = movie->opacity_groups;
    movie->opacity_groups = node;
    return SVGDOC_STATUS_SUCCESS;
}

bool pel_opacity_is_owned_by(const pel_movie_t *movie, const pel_gstate_t *state) {
    // Only the newest group is compared: a state whose group lies under another is not seen as
    // owner until the upper one is popped.
    return movie->opacity_groups && movie->opacity_groups->owner == state;
}

swf::DisplayItem *pel_opacity_add_item(pel_movie_t *movie, swf::Character *character) {
    pel_opacity_node_t *node = movie->opacity_groups;
    return node ? node->group_clip->add(character) : nullptr;
}

svgdoc_status_t pel_opacity_pop(pel_movie_t *movie, pel_gstate_t *state) {
    // A state without a group on top is no error, so the call can be made unconditionally.
    if (!pel_opacity_is_owned_by(movie, state)) return SVGDOC_STATUS_SUCCESS;
    pel_opacity_node_t *node = movie->opacity_groups;
    // Unlinked before the wrapper is placed; otherwise pel_movie_add_item would find this same
    // group and put the wrapper inside its own content.
    movie->opacity_groups = node->next;
    swf::MovieClip *wrapper = pel_movie_new_clip(movie);
    swf::DisplayItem *item = nullptr;
    if (wrapper) {
        // Each clip's frame is finished after it is filled and before it is placed in the next
        // one.
        node->group_clip->next_frame();
        if (wrapper->add(node->group_clip)) {
            wrapper->next_frame();
            item = pel_movie_add_item(movie, state, wrapper);
        }
    }
    if (item) {
        item->set_blend_mode(blend_layer);
        // Colours stay as they are and only alpha is multiplied: an opacity of 0.5 halves it for
        // the whole layer.
        item->set_color_mult(1, 1, 1, static_cast<float>(node->opacity));
    }
    // The node goes on failure too, while its clip stays with the movie's objects.
    delete node;
    return item ? SVGDOC_STATUS_SUCCESS : SVGDOC_STATUS_NO_MEMORY;
}

void pel_opacity_stack_free(pel_movie_t *movie) {
    while (pel_opacity_node_t *node = movie->opacity_groups) {
        movie->opacity_groups = node->next;
        delete node;
    }
}
