// The records a parsed document keeps for each element: its XML node, attribute list and
// element record (and the path data, computed style and id map). Paths of the benchmark
// documents' kind, with and without an id and a class each; the counter "heap_per_path" is
// what the parsed document holds from the heap, over the number of paths.

#include <benchmark/benchmark.h>

#include "svgdoc/document.h"

#include <malloc.h>

#include <string>

namespace {

std::string document(int paths, bool named) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='800'>"
                       "<defs><linearGradient id='g'><stop offset='0' stop-color='red'/>"
                       "</linearGradient></defs><g>";
    for (int i = 0; i < paths; ++i) {
        const int x = (i * 37) % 900, y = (i * 53) % 700;
        text += "<path ";
        if (named)
            text += "id='p" + std::to_string(i) + "' class='c" + std::to_string(i % 200) + "' ";
        text += i % 2 ? "fill='url(#g)'" : "fill='#3366cc'";
        text += " stroke='#102030' stroke-width='2' d='M" + std::to_string(x) + " " +
                std::to_string(y) + "c10-20 30-20 40 0s30 20 40 0a15 10 30 0 1 20 20l-10 30z'/>";
    }
    return text + "</g></svg>";
}

void BM_ParsedDocumentRecords(benchmark::State &state) {
    const int paths = static_cast<int>(state.range(0));
    const std::string text = document(paths, state.range(1) != 0);
    double held = 0;
    for (auto _ : state) {
        const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
        svgdoc_t *doc = nullptr;
        if (svgdoc_create(&doc) != SVGDOC_STATUS_SUCCESS ||
            svgdoc_parse_buffer(doc, text.data(), text.size()) != SVGDOC_STATUS_SUCCESS)
            state.SkipWithError("the document did not parse");
        const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
        held = static_cast<double>(after - before);
        svgdoc_destroy(doc);
    }
    state.counters["heap_per_path"] = held / paths;
    state.SetLabel(state.range(1) ? "id and class" : "plain");
}
BENCHMARK(BM_ParsedDocumentRecords)
    ->ArgsProduct({{10000, 50000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
