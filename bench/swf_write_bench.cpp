// Writing must stay linear in shapes and edges: shapes of 10 edges each,
// built and serialised (or baked and written to a stream, as the converter does), with the
// peak resident size as a counter. One movie
// holds at most 65535 characters, so 100,000 shapes go into two movies.

#include "swf/swf.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Shape i of a movie: a filled and stroked run of 10 lines and curves.
swf::Shape *draw_shape(int i, swf::FillStyle *&fill) {
    swf::Shape *s = swf::Shape::create();
    fill = s->add_solid_fill_style({255, 0, 0, 255});
    s->set_line2(1.5f, {0, 0, 0, 255}, 0x4101, 4);
    s->set_left_fill_style(fill);
    double x = i % 300, y = (i / 300) % 300;
    s->move_pen_to(x, y);
    for (int e = 0; e < 10; ++e) {
        if (e % 2)
            s->draw_line_to(x + e, y + (e * 7) % 5);
        else
            s->draw_curve_to(x + e + 0.5, y - 1, x + e + 1, y + (e * 3) % 4);
    }
    return s;
}

// Builds and writes movies of `per_movie` shapes until `shapes` are written. Baked, each
// shape is kept as its bytes once drawn, as the converter keeps them, and the movie goes to
// a stream; otherwise the shapes themselves are placed and the movie is serialised.
std::size_t write_shapes(int shapes, int per_movie, bool baked = false) {
    std::size_t bytes = 0;
    for (int done = 0; done < shapes; done += per_movie) {
        int count = std::min(per_movie, shapes - done);
        swf::Movie *movie = swf::Movie::create();
        std::vector<swf::Object *> registry;
        registry.reserve(static_cast<std::size_t>(count) * 2);
        for (int i = 0; i < count; ++i) {
            swf::FillStyle *fill = nullptr;
            swf::Shape *s = draw_shape(i, fill);
            swf::Character *placed = s;
            if (baked) {
                if (swf::Character *b = s->bake()) {
                    swf::destroy(s);
                    placed = b;
                }
            }
            movie->add(placed)->set_matrix(1, 0, 0, 1, i % 7, i % 11);
            registry.push_back(placed);
            registry.push_back(fill);
        }
        movie->next_frame();
        if (baked) {
            std::FILE *sink = std::fopen("/dev/null", "wb");
            const long written = sink ? movie->output(sink) : -1;
            if (sink) std::fclose(sink);
            bytes += written > 0 ? static_cast<std::size_t>(written) : 0;
        } else {
            std::vector<std::uint8_t> out;
            movie->serialize(out);
            bytes += out.size();
        }
        swf::destroy(movie);
        for (auto it = registry.rbegin(); it != registry.rend(); ++it)
            swf::destroy(*it);
    }
    return bytes;
}

void write_movie(benchmark::State &state) {
    const int shapes = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = write_shapes(shapes, 50000);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["shapes"] = shapes;
    state.counters["edges"] = shapes * 10.0;
    state.counters["movie_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak_mib();
    state.SetItemsProcessed(state.iterations() * shapes);
}

} // namespace

BENCHMARK(write_movie)->Arg(10000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The converter's way: every shape baked once drawn, the movie written to a stream.
void write_baked_movie(benchmark::State &state) {
    const int shapes = static_cast<int>(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = write_shapes(shapes, 50000, true);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["shapes"] = shapes;
    state.counters["movie_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = peak_mib();
    state.SetItemsProcessed(state.iterations() * shapes);
}

BENCHMARK(write_baked_movie)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
