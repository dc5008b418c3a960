// Documents of many images converted end to end, from the document's bytes in a file to the
// written movie: each image a 4 x 2 PNG or a JPEG in a data: reference of its own (every
// reference differs, so none is shared). The time should grow linearly with the images:
// BM_TenTimesTheImages/N converts N and 10 N images in turn and reports the median ratio
// of their times as x_time (10 is linear). Each run reports its own peak memory. An image
// takes five of a movie's 65,535 characters (its bitmap, the bitmap's shape, the clip
// shape and the two sprites of its clip pair), so one movie holds about 13,000.

#include <benchmark/benchmark.h>

#include "converter/convert.h"
#include "converter/engine.h"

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

std::string image_reference(int i) {
    // A 4 x 2 RGBA PNG and an 8 x 8 JFIF JPEG; a parameter makes every reference differ.
    static const char png[] =
        "iVBORw0KGgoAAAANSUhEUgAAAAQAAAACCAYAAAB/qH1jAAAAIklEQVQImS3GoQEAAAjDsGL34p7h82KICoKI"
        "oMoOvyTT1gMGUg6ligcvwwAAAABJRU5ErkJggg==";
    static const char jpeg[] =
        "/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAIBAQEBAQIBAQECAgICAgQDAgICAgUEBAMEBgUGBgYFBgYGBwkI"
        "BgcJBwYGCAsICQoKCgoKBggLDAsKDAkKCgr/2wBDAQICAgICAgUDAwUKBwYHCgoKCgoKCgoKCgoKCgoKCgoK"
        "CgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgoKCgr/wAARCAAIAAgDASIAAhEBAxEB/8QAHwAAAQUBAQEB"
        "AQEAAAAAAAAAAAECAwQFBgcICQoL/8QAtRAAAgEDAwIEAwUFBAQAAAF9AQIDAAQRBRIhMUEGE1FhByJxFDKB"
        "kaEII0KxwRVS0fAkM2JyggkKFhcYGRolJicoKSo0NTY3ODk6Q0RFRkdISUpTVFVWV1hZWmNkZWZnaGlqc3R1"
        "dnd4eXqDhIWGh4iJipKTlJWWl5iZmqKjpKWmp6ipqrKztLW2t7i5usLDxMXGx8jJytLT1NXW19jZ2uHi4+Tl"
        "5ufo6erx8vP09fb3+Pn6/8QAHwEAAwEBAQEBAQEBAQAAAAAAAAECAwQFBgcICQoL/8QAtREAAgECBAQDBAcF"
        "BAQAAQJ3AAECAxEEBSExBhJBUQdhcRMiMoEIFEKRobHBCSMzUvAVYnLRChYkNOEl8RcYGRomJygpKjU2Nzg5"
        "OkNERUZHSElKU1RVVldYWVpjZGVmZ2hpanN0dXZ3eHl6goOEhYaHiImKkpOUlZaXmJmaoqOkpaanqKmqsrO0"
        "tba3uLm6wsPExcbHyMnK0tPU1dbX2Nna4uPk5ebn6Onq8vP09fb3+Pn6/9oADAMBAAIRAxEAPwD5Pooor+Vz"
        "/Ug//9k=";
    const std::string tag = ";n=" + std::to_string(i) + ";base64,";
    return i % 4 == 3 ? "data:image/jpeg" + tag + jpeg : "data:image/png" + tag + png;
}

struct document_file {
    std::string name;
    bool ok = false;
    explicit document_file(int images) {
        char path[] = "/tmp/pel-images-bench-XXXXXX";
        const int fd = mkstemp(path);
        if (fd < 0) return;
        close(fd);
        name = path;
        std::ofstream out(name, std::ios::binary);
        out << "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/"
               "xlink' width='1000' height='800'>\n";
        for (int i = 0; i < images; ++i)
            out << "<image x='" << (i * 7) % 990 << "' y='" << (i * 13) % 790
                << "' width='8' height='4' xlink:href='" << image_reference(i) << "'/>\n";
        out << "</svg>\n";
        ok = static_cast<bool>(out);
    }
    ~document_file() {
        if (!name.empty()) std::remove(name.c_str());
    }
};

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

// Seconds for one conversion, negative when it failed.
double convert_file(const std::string &name) {
    std::FILE *sink = std::fopen("/dev/null", "wb");
    const auto start = std::chrono::steady_clock::now();
    pel_engine_t *engine = nullptr;
    pel_engine_create(&engine);
    std::FILE *input = std::fopen(name.c_str(), "rb");
    const int ok = input && sink && pel_convert_stream(engine, "/tmp", input, sink);
    if (input) std::fclose(input);
    pel_engine_destroy(&engine);
    const double run =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (sink) std::fclose(sink);
    return ok ? run : -1;
}

void BM_ImagesToMovie(benchmark::State &state) {
    const document_file document(static_cast<int>(state.range(0)));
    if (!document.ok) {
        state.SkipWithError("no temporary file");
        return;
    }
    reset_peak_memory();
    for (auto _ : state) {
        if (convert_file(document.name) < 0) {
            state.SkipWithError("conversion failed");
            return;
        }
    }
    state.counters["images"] = static_cast<double>(state.range(0));
    state.counters["peak_rss_kb"] = peak_memory_kb();
}

void BM_TenTimesTheImages(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const document_file small(n), large(10 * n);
    if (!small.ok || !large.ok) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        const double a = convert_file(small.name), b = convert_file(large.name);
        if (a <= 0 || b < 0) {
            state.SkipWithError("conversion failed");
            return;
        }
        ratios.push_back(b / a);
    }
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    state.counters["x_time"] = ratios[ratios.size() / 2];
}

} // namespace

BENCHMARK(BM_ImagesToMovie)->Arg(1000)->Arg(4000)->Arg(12000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenTimesTheImages)->Arg(120)->Arg(1200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
