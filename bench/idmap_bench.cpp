// The id map under ids chosen to collide: ids built from "Aa" and "BB" blocks share one value
// of any multiplicative string hash, so an unkeyed table puts them all in one chain. Random ids
// of the same length are the baseline; both cases should cost about the same.

#include <benchmark/benchmark.h>

#include "svgdoc/document.h"
#include "xml/idmap.h"

#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kBlocks = 18; // 2^18 ids of 36 characters

std::vector<std::string> ids(bool colliding, int count) {
    std::vector<std::string> out;
    std::mt19937 random(7);
    for (int n = 0; n < count; ++n) {
        std::string id;
        for (int b = 0; b < kBlocks; ++b) {
            if (colliding) {
                id += (n >> b) & 1 ? "BB" : "Aa";
            } else {
                id += static_cast<char>('a' + random() % 26);
                id += static_cast<char>('a' + random() % 26);
            }
        }
        out.push_back(id);
    }
    return out;
}

void BM_IdMapInsertAndLookUp(benchmark::State &state) {
    std::vector<std::string> keys = ids(state.range(0) != 0, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        svgdoc_idmap_t *map = svgdoc_idmap_create(0);
        for (const std::string &k : keys)
            svgdoc_idmap_insert(map, k.c_str(), nullptr);
        int found = 0;
        for (const std::string &k : keys)
            found += svgdoc_idmap_lookup(map, k.c_str()) == nullptr;
        benchmark::DoNotOptimize(found);
        svgdoc_idmap_free(map);
    }
    state.SetLabel(state.range(0) ? "colliding" : "random");
}
BENCHMARK(BM_IdMapInsertAndLookUp)
    ->ArgsProduct({{0, 1}, {100000, 200000}})
    ->Unit(benchmark::kMillisecond);

// The same ids on the elements of a whole document.
void BM_DocumentWithManyIds(benchmark::State &state) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (const std::string &k : ids(state.range(0) != 0, static_cast<int>(state.range(1))))
        text += "<g id='" + k + "'/>";
    text += "</svg>";
    for (auto _ : state) {
        svgdoc_t *doc = nullptr;
        (void)svgdoc_create(&doc);
        if (svgdoc_parse_buffer(doc, text.data(), text.size()) != SVGDOC_STATUS_SUCCESS)
            state.SkipWithError("the document did not parse");
        svgdoc_destroy(doc);
    }
    state.SetLabel(state.range(0) ? "colliding" : "random");
}
BENCHMARK(BM_DocumentWithManyIds)->ArgsProduct({{0, 1}, {100000}})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
