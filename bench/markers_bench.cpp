// Cost of markers: a polyline of N vertices with a marker at every vertex, parsed, drawn and
// written in memory, paired with the same polyline without markers (x_plain: the marked run
// as a multiple of the plain one, median of the pairs), and the peak memory of the runs.

#include <benchmark/benchmark.h>

#include "converter/engine.h"
#include "converter/movie.h"
#include "svgdoc/document.h"
#include "swf/movie.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string polyline(int vertices, bool marked) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"800\">\n"
                      "<marker id=\"m\" viewBox=\"0 0 10 10\" refX=\"5\" refY=\"5\" "
                      "orient=\"auto\"><path d=\"M0 0 L10 5 L0 10 Z\"/></marker>\n"
                      "<polyline fill=\"none\" stroke=\"black\" points=\"";
    for (int i = 0; i < vertices; ++i)
        svg += std::to_string((i * 37) % 1000) + "," + std::to_string((i * 53) % 800) + " ";
    svg += "\"";
    if (marked) svg += " marker-start=\"url(#m)\" marker-mid=\"url(#m)\" marker-end=\"url(#m)\"";
    return svg + "/>\n</svg>\n";
}

// Parse, render and write; the seconds it took, or a negative value when it failed.
double convert(const std::string &svg) {
    const auto start = std::chrono::steady_clock::now();
    svgdoc_t *document = nullptr;
    pel_engine_t *engine = nullptr;
    pel_movie_t *movie = pel_movie_create();
    bool ok = movie && svgdoc_create(&document) == 0 && pel_engine_create(&engine) == 1 &&
              svgdoc_parse_buffer(document, svg.data(), svg.size()) == 0 &&
              pel_engine_render_document(engine, document, movie) == 0;
    if (ok) {
        pel_movie_swf(movie)->next_frame();
        std::vector<std::uint8_t> bytes;
        ok = pel_movie_swf(movie)->serialize(bytes);
        benchmark::DoNotOptimize(bytes.data());
    }
    svgdoc_destroy(document);
    pel_movie_destroy(&movie);
    pel_engine_destroy(&engine);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return ok ? seconds : -1;
}

double peak_memory_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    return 0;
}

void BM_MarkedPolyline(benchmark::State &state) {
    const int vertices = static_cast<int>(state.range(0));
    const std::string marked = polyline(vertices, true), plain = polyline(vertices, false);
    std::vector<double> ratios;
    for (auto _ : state) {
        state.PauseTiming();
        const double without = convert(plain);
        state.ResumeTiming();
        const double with = convert(marked);
        if (with < 0 || without < 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
        ratios.push_back(with / without);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["x_plain"] = ratios[ratios.size() / 2];
    state.counters["peak_rss_kb"] = peak_memory_kb();
    state.counters["markers"] = vertices;
}

} // namespace

// One item per marker: a movie holds at most 65535, so the largest run stays below that.
BENCHMARK(BM_MarkedPolyline)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
