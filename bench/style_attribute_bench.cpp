// A style attribute of many declarations, through the document's own reader; and a document
// whose one attribute is far longer than the pieces it is read in.

#include <benchmark/benchmark.h>

#include "css_bridge/css_bridge.h"
#include "svgdoc/document.h"

#include <string>

namespace {

std::string declarations(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += i % 2 ? "fill:red;" : "stroke-width:2;";
    return text;
}

void BM_StyleAttributeDeclarations(benchmark::State &state) {
    std::string text = declarations(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        svgdoc_css_declaration_t *decls = nullptr;
        int count = 0;
        svgdoc_css_parse_style_attribute(&decls, &count, text.data(),
                                         static_cast<int>(text.size()));
        benchmark::DoNotOptimize(count);
        svgdoc_css_declarations_free(decls, count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_StyleAttributeDeclarations)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// The document fed in 4096-byte pieces, as a file is read.
void BM_LongAttributeInPieces(benchmark::State &state) {
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg'><rect width='1' height='1' "
                       "style='" +
                       declarations(static_cast<int>(state.range(0))) + "'/></svg>";
    for (auto _ : state) {
        svgdoc_t *doc = nullptr;
        (void)svgdoc_create(&doc);
        (void)svgdoc_parse_begin(doc);
        for (size_t i = 0; i < text.size(); i += 4096)
            (void)svgdoc_parse_chunk(doc, text.data() + i, std::min<size_t>(4096, text.size() - i));
        if (svgdoc_parse_end(doc) != SVGDOC_STATUS_SUCCESS)
            state.SkipWithError("the document did not parse");
        svgdoc_destroy(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LongAttributeInPieces)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
