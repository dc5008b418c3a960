// Cost of paths from their data to the written movie: parsing "d" texts of cubic and arc
// segments, drawing them through the SWF engine with solid and gradient fills, and writing
// the movie; and whole documents of the same paths converted end to end (parse, element
// tree, render, write), against the floor of expat reading the same bytes. Each run reports
// its own peak memory (the resident high-water mark, reset before the run) and the whole
// conversion reports its time as a multiple of expat parsing the same bytes (x_floor).

#include <benchmark/benchmark.h>

#include "converter/convert.h"
#include "converter/engine.h"
#include "converter/gstate.h"
#include "converter/movie.h"
#include "converter/shapes.h"
#include "svgdoc/gradient.h"
#include "svgdoc/path_data.h"
#include "swf/movie.h"

#include <expat.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string path_data(int i) {
    char d[256];
    const double x = (i * 37) % 900, y = (i * 53) % 700;
    std::snprintf(d, sizeof d,
                  "M%g %gc10-20 30-20 40 0s30 20 40 0a15 10 30 0 1 20 20"
                  "A25 25 0 1 0 %g %gl-10 30z",
                  x, y, x + 5, y + 40);
    return d;
}

std::vector<std::string> make_paths(int n) {
    std::vector<std::string> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out.push_back(path_data(i));
    return out;
}

std::string make_svg(const std::vector<std::string> &paths) {
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"800\">\n"
                      "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
                      "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient></defs>\n";
    for (size_t i = 0; i < paths.size(); ++i)
        svg += "<path fill=\"" + std::string(i % 2 ? "url(#g)" : "#3366cc") + "\" d=\"" + paths[i] +
               "\"/>\n";
    return svg + "</svg>\n";
}

// Resets the resident high-water mark so that each run reports its own peak; memory that
// earlier runs freed goes back to the system first, or it would count as resident.
void reset_peak_memory() {
    malloc_trim(0);
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

double peak_memory_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss);
}

void report_memory(benchmark::State &state) {
    state.counters["peak_rss_kb"] = peak_memory_kb();
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void expat_parse(const std::string &svg) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, ' ');
    XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1);
    XML_ParserFree(parser);
}

void BM_ExpatFloor(benchmark::State &state) {
    const std::string svg = make_svg(make_paths(static_cast<int>(state.range(0))));
    reset_peak_memory();
    for (auto _ : state)
        expat_parse(svg);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * svg.size()));
    report_memory(state);
}

void BM_PathsToMovie(benchmark::State &state) {
    const std::vector<std::string> paths = make_paths(static_cast<int>(state.range(0)));
    reset_peak_memory();
    svgdoc_gradient_stop_t stops[2] = {{{0, 0xff0000}, 0, 1}, {{0, 0x0000ff}, 1, 1}};
    svgdoc_gradient_t gradient{};
    gradient.kind = SVGDOC_GRADIENT_LINEAR;
    gradient.units = SVGDOC_UNITS_OBJECT_BOUNDING_BOX;
    gradient.geometry[2] = {1, SVGDOC_LENGTH_UNIT_PX, SVGDOC_ORIENTATION_HORIZONTAL};
    gradient.transform = {1, 0, 0, 1, 0, 0};
    gradient.stops = stops;
    gradient.stop_count = 2;
    for (auto _ : state) {
        pel_engine_t *engine = nullptr;
        pel_engine_create(&engine);
        pel_movie_t *movie = pel_movie_create();
        engine->movie = movie;
        std::vector<svgdoc_path_data_t> lists(paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            svgdoc_path_init(&lists[i]);
            svgdoc_path_parse_data(&lists[i], paths[i].c_str());
            pel_gstate_t *s = nullptr;
            pel_gstate_push(engine, &s);
            if (i % 2) {
                s->fill_paint.kind = SVGDOC_PAINT_GRADIENT;
                s->fill_paint.gradient = &gradient;
            }
            pel_render_path(engine, lists[i].head);
            pel_gstate_pop(engine);
        }
        pel_movie_swf(movie)->next_frame();
        std::vector<std::uint8_t> bytes;
        pel_movie_swf(movie)->serialize(bytes);
        benchmark::DoNotOptimize(bytes.data());
        pel_movie_destroy(&movie);
        pel_engine_destroy(&engine);
        for (auto &l : lists)
            svgdoc_path_deinit(&l);
    }
    report_memory(state);
}

// A generated document in a temporary file, removed with the record.
struct document_file {
    std::string svg;
    char name[32] = "/tmp/paths_bench_XXXXXX";
    bool created = false;
    bool ok = false;

    explicit document_file(int paths) : svg(make_svg(make_paths(paths))) {
        const int fd = mkstemp(name);
        if (fd < 0) return;
        created = true;
        ok = write(fd, svg.data(), svg.size()) == static_cast<ssize_t>(svg.size());
        close(fd);
    }
    ~document_file() {
        if (created) unlink(name);
    }
};

// The whole run as the program makes it, from the document's bytes in a file to the written
// movie; the seconds it took, or a negative value when it failed.
double convert_file(const char *name, std::FILE *sink) {
    const auto start = std::chrono::steady_clock::now();
    pel_engine_t *engine = nullptr;
    pel_engine_create(&engine);
    std::FILE *input = std::fopen(name, "rb");
    const int ok = input && pel_convert_stream(engine, "/tmp", input, sink);
    if (input) std::fclose(input);
    pel_engine_destroy(&engine);
    const double run = seconds_since(start);
    return ok ? run : -1;
}

double median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

struct null_sink {
    std::FILE *file = std::fopen("/dev/null", "wb");
    ~null_sink() {
        if (file) std::fclose(file);
    }
};

void BM_DocumentToMovie(benchmark::State &state) {
    const document_file document(static_cast<int>(state.range(0)));
    const null_sink sink;
    if (!document.ok || !sink.file) {
        state.SkipWithError("no temporary file");
        return;
    }
    // Each conversion is paired with an expat parse of the same bytes just before it, so a
    // machine whose speed drifts (a shared one) moves both sides of each ratio alike.
    std::vector<double> ratios;
    double fastest = 1e9, floor = 1e9;
    reset_peak_memory();
    for (auto _ : state) {
        state.PauseTiming();
        const auto start = std::chrono::steady_clock::now();
        expat_parse(document.svg);
        const double parse = seconds_since(start);
        state.ResumeTiming();
        const double run = convert_file(document.name, sink.file);
        if (run < 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
        fastest = std::min(fastest, run);
        floor = std::min(floor, parse);
        ratios.push_back(run / parse);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.svg.size()));
    report_memory(state);
    state.counters["floor_ms"] = floor * 1e3;
    state.counters["fastest_ms"] = fastest * 1e3;
    // The median of the paired ratios: the conversion as a multiple of expat's time.
    state.counters["x_floor"] = median(ratios);
}

// Ten times the paths against the time: a document of N paths and one of 10 N converted in
// turn, the median of their paired ratios reported as x_time.
void BM_TenTimesThePaths(benchmark::State &state) {
    const int paths = static_cast<int>(state.range(0));
    const document_file small(paths), large(paths * 10);
    const null_sink sink;
    if (!small.ok || !large.ok || !sink.file) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        const double a = convert_file(small.name, sink.file);
        const double b = convert_file(large.name, sink.file);
        if (a < 0 || b < 0) {
            state.SkipWithError("the conversion failed");
            return;
        }
        ratios.push_back(b / a);
    }
    state.counters["x_time"] = median(ratios);
}

} // namespace

// A movie holds at most 65535 placed items, so the largest run stays below that.
BENCHMARK(BM_ExpatFloor)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathsToMovie)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DocumentToMovie)->Arg(1000)->Arg(10000)->Arg(60000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenTimesThePaths)->Arg(100)->Arg(1000)->Arg(6000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
