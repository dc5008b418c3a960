#pragma once

// Shapes drawn and packed on worker threads while the main thread walks the document on.
// A job makes one shape from bytes copied for it. Its display item is placed at once, with
// a stand-in; when the job ends, the item and the movie's record of objects get the shape. Jobs end
// in the order they were given, and the messages a job gives are printed then, before any message
// the main thread prints later: movie and messages are those of shapes drawn one after another.

#include "swf/object.h"

#include <cstddef>

namespace swf {
class Character;
class DisplayItem;
class Shape;
} // namespace swf

struct pel_draw_pool_t;

// Makes the job's shape (packed when it can be) from its bytes; null when out of memory.
// May run on any thread.
using pel_draw_fn = swf::Character *(*)(const void *data);

// Workers for this machine: its processors but one, at most two (the main thread keeps
// more of the work than a worker does); 0 on one processor.
int pel_draw_pool_default_workers() noexcept;
// Null when no thread could be started. The pool belongs to the calling thread.
pel_draw_pool_t *pel_draw_pool_create(int workers) noexcept;
// Finishes every job first; false when one ran out of memory.
bool pel_draw_pool_destroy(pel_draw_pool_t *pool) noexcept;

// What items hold until their shapes come: an empty shape.
swf::Shape *pel_draw_pool_stand_in(pel_draw_pool_t *pool) noexcept;
// Queues a job; when it ends, item and owner get the shape it made. Returns size bytes,
// 8-aligned, for the job's data, to be filled before the next call; null when out of
// memory.
void *pel_draw_pool_add(pel_draw_pool_t *pool, pel_draw_fn draw, swf::DisplayItem *item,
                        swf::Owner<swf::Object> *owner, std::size_t size) noexcept;
// Waits for every job given so far, prints their messages and puts their shapes in place.
void pel_draw_pool_finish(pel_draw_pool_t *pool) noexcept;

// Whether this thread is making a job's shape now (a worker, or the main thread taking a
// job no worker took): its messages are then held with the job.
bool pel_draw_pool_holding() noexcept;
// On a worker, keeps a message line (without its newline) for the job being drawn, to be
// printed when the job ends, and returns true; after an error line the program then ends
// with status 1. Elsewhere returns false.
bool pel_draw_pool_hold_message(const char *line, bool error) noexcept;
// Before the calling thread prints a message of its own: finishes its pool's jobs, if any.
void pel_draw_pool_finish_current() noexcept;
