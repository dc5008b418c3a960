// Cost of path data on its own: "d" texts of the benchmark documents' mix (cubics, smooth
// cubics, arcs, a quadratic and lines) parsed into settled operation lists, checked as an
// element's build checks its kept text, parsed again as each draw does, and the arcs of
// such paths turned into the quadratic curves the movie draws (their angles repeating, as
// copies of one outline's do, or each arc's its own). Items are paths; the bytes
// counter is the settled lists' storage per path.

#include <benchmark/benchmark.h>

#include "converter/outline.h"
#include "elements/path_data_internal.h"
#include "svgdoc/path_data.h"

#include <cstddef>
#include <string>
#include <vector>

namespace {

std::vector<std::string> path_texts(int count) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int x = (i * 37) % 1000, y = (i * 53) % 800;
        const std::string a = std::to_string(x), b = std::to_string(y);
        const std::string c = std::to_string(x + 60), d = std::to_string(y + 50);
        texts.push_back("M" + a + " " + b + "c10-20 30-20 40 0s30 20 40 0a15 10 30 0 1 20 20C" + c +
                        " " + d + " " + std::to_string(x + 30) + " " + std::to_string(y + 70) +
                        " " + std::to_string(x + 10) + " " + std::to_string(y + 60) +
                        "A25 25 0 1 0 " + std::to_string(x + 5) + " " + std::to_string(y + 40) +
                        "q-5 10-10 15l-10 30z");
    }
    return texts;
}

void BM_ParsePathData(benchmark::State &state) {
    const auto texts = path_texts(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const std::string &text : texts) {
            svgdoc_path_data_t data;
            svgdoc_path_init(&data);
            if (svgdoc_path_parse_data(&data, text.c_str()) != SVGDOC_STATUS_SUCCESS) {
                state.SkipWithError("path data failed");
                svgdoc_path_deinit(&data);
                return;
            }
            for (const svgdoc_path_op_t *op = data.head; op; op = svgdoc_path_op_next(op))
                bytes += svgdoc_path_op_size(op->kind);
            benchmark::DoNotOptimize(data.head);
            svgdoc_path_deinit(&data);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["op_bytes_per_path"] = static_cast<double>(bytes) / state.range(0);
}

void BM_CheckPathData(benchmark::State &state) {
    const auto texts = path_texts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string &text : texts) {
            bool any = false;
            if (svgdoc_path_check_data(text.c_str(), &any) != SVGDOC_STATUS_SUCCESS || !any) {
                state.SkipWithError("path data failed");
                return;
            }
            benchmark::DoNotOptimize(any);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DrawPathData(benchmark::State &state) {
    const auto texts = path_texts(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const std::string &text : texts) {
            svgdoc_path_data_t data;
            svgdoc_path_init(&data);
            data.text = text.c_str();
            svgdoc_path_view_t view;
            if (svgdoc_path_view_open(&data, &view) != SVGDOC_STATUS_SUCCESS || !view.head) {
                state.SkipWithError("path data failed");
                svgdoc_path_view_close(&view);
                return;
            }
            benchmark::DoNotOptimize(view.head);
            svgdoc_path_view_close(&view);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ArcCurves(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const double x = (i * 37) % 1000, y = (i * 53) % 800;
            pel_arc_curve_t small, large;
            pel_arc_convert(x + 80, y, 15, 10, 30, 0, 1, x + 100, y + 20, &small);
            pel_arc_convert(x + 10, y + 60, 25, 25, 0, 1, 0, x + 5, y + 40, &large);
            benchmark::DoNotOptimize(small.seg[0][0]);
            benchmark::DoNotOptimize(large.seg[0][0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The same, with every arc's angles its own: what an arc costs when no earlier one shares them.
void BM_ArcCurvesOfDistinctAngles(benchmark::State &state) {
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            const double x = (i * 37) % 1000, y = (i * 53) % 800, d = i * 1e-4;
            pel_arc_curve_t small, large;
            pel_arc_convert(x + 80, y, 15, 10, 30, 0, 1, x + 100 + d, y + 20, &small);
            pel_arc_convert(x + 10, y + 60, 25, 25, 0, 1, 0, x + 5 + d, y + 40, &large);
            benchmark::DoNotOptimize(small.seg[0][0]);
            benchmark::DoNotOptimize(large.seg[0][0]);
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_ParsePathData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckPathData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPathData)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcCurves)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArcCurvesOfDistinctAngles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
