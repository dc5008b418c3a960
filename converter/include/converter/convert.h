#pragma once

// One conversion run: parse, render into a movie record, size it and, for the writing
// variants, write it. Each returns 1 on success and 0 after printing its messages.

#include <cstdio>

struct pel_engine_t;
struct pel_movie_t;

int pel_convert_stream_to_movie(pel_engine_t *engine, const char *base_directory, std::FILE *input,
                                pel_movie_t *movie);
int pel_convert_uri_to_movie(pel_engine_t *engine, const char *name, pel_movie_t *movie);
int pel_convert_stream(pel_engine_t *engine, const char *base_directory, std::FILE *input,
                       std::FILE *output);
int pel_convert_uri(pel_engine_t *engine, const char *name, std::FILE *output);
int pel_convert_uri_to_file(pel_engine_t *engine, const char *name, const char *swf_file);

// Writes the finished movie; a short write or a stream error is a failure.
int pel_convert_write_movie(pel_movie_t *movie, std::FILE *output);
