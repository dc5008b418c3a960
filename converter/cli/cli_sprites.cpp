#include "cli.h"
#include "converter/engine.h"
#include "converter/movie.h"
#include "swf/display.h"

// With --sprites every item drawn for an element with an id is wrapped in a movie clip
// named after that id.

void pel_cli_sprite_hooks_init(pel_hooks_t *hooks, const char **pending_id) {
    *hooks = pel_hooks_t{};
    hooks->begin_element = pel_cli_sprite_begin_element;
    hooks->add_item = pel_cli_sprite_add_item;
    *pending_id = nullptr;
}

void pel_cli_sprite_begin_element(void *closure, const char *id, const char * /*class_name*/) {
    *static_cast<const char **>(closure) = id;
}

swf::DisplayItem *pel_cli_sprite_add_item(void *closure, pel_engine_t *engine, pel_movie_t *movie,
                                          swf::Character *character) {
    const char *id = *static_cast<const char **>(closure);
    if (!id) return pel_engine_add_item(engine, movie, character);
    swf::MovieClip *clip = pel_movie_new_clip(movie);
    if (!clip) return nullptr;
    if (!clip->add(character)) return nullptr;
    clip->next_frame();
    swf::DisplayItem *item = pel_engine_add_item(engine, movie, clip);
    if (!item) return nullptr;
    item->set_name(id);
    return item;
}
