/*
 * Runs the external render and compare programs for picture tests, and tells a tool that cannot
 * work from a picture that came out wrong. A batch run writes a red control picture into the given
 * folder, lists it ahead of the caller's jobs and starts the tool once; whether the tool counts as
 * started then rests on that control alone, not on the jobs or the exit status. Comparing two
 * pictures is a separate run whose printed report is turned into numbers.
 */
#include "render_tools.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "png_rgb.h"

namespace testsupport {
namespace {

// A 20 by 20 pixel movie of version 6 whose only content is a red background: it needs
// nothing of the converter or of the writer under test.
std::string control_movie() {
    // Frame 0..400 twips both ways in 10-bit fields, 12 fps, one frame; then
    // SetBackgroundColor ff0000, ShowFrame, End.
    const unsigned char body[] = {0x50, 0x00, 0xc8, 0x00, 0x0c, 0x80, 0x00, 0x0c, 0x01, 0x00,
                                  0x43, 0x02, 0xff, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00};
    std::string swf = "FWS";
    swf += '\x06';
    // The length field counts the 8 header bytes too: 8 + 19 = 27, written low byte first as 1b 00
    // 00 00.
    const std::uint32_t length = 8 + sizeof body;
    for (int i = 0; i < 4; ++i)
        swf += static_cast<char>((length >> (8 * i)) & 0xff);
    swf.append(reinterpret_cast<const char *>(body), sizeof body);
    return swf;
}

const char *const control_svg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                                "<rect width='20' height='20' fill='#ff0000'/></svg>\n";

bool is_red_picture(const std::string &png) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgb;
    if (!read_png_rgb(png, w, h, rgb) || w != 20 || h != 20) return false;
    // Samples the pixel at (10, 10), byte offset (10 * 20 + 10) * 3 = 630. The size test above
    // keeps it in range, and the loose limits allow for small colour rounding.
    const std::uint8_t *px = &rgb[(static_cast<std::size_t>(10) * w + 10) * 3];
    return px[0] > 240 && px[1] < 15 && px[2] < 15;
}

} // namespace

std::string shared_tool(const std::string &name) {
    return std::string(PEL_SHARED_TOOLS) + "/" + name;
}

bool render_tools_present() {
    for (const char *tool : {"swf-render", "svg-render", "img-diff"})
        if (!std::filesystem::exists(shared_tool(tool))) return false;
    return true;
}

bool render_tools_required() {
    const char *v = std::getenv("PEL_REQUIRE_TOOLS");
    return v && std::strcmp(v, "1") == 0;
}

RenderBatch render_batch(const std::string &tool,
                         const std::vector<std::pair<std::string, std::string>> &jobs,
                         const std::string &dir, const std::vector<std::string> &options) {
    const bool swf = tool == "swf-render";
    const std::string control = dir + "/control-" + tool + (swf ? ".swf" : ".svg");
    const std::string control_png = control + ".png";
    std::filesystem::remove(control_png); // left by an earlier batch, it would prove nothing
    std::ofstream(control, std::ios::binary) << (swf ? control_movie() : control_svg);
    const std::string list = dir + "/" + tool + ".batch";
    {
        // The inner scope closes the list, and so flushes it, before the tool is run on it.
        std::ofstream out(list);
        out << control << "\t" << control_png << "\n";
        for (const auto &[in, png] : jobs)
            out << in << "\t" << png << "\n";
    }
    std::vector<std::string> argv = {shared_tool(tool), "--batch", list};
    argv.insert(argv.end(), options.begin(), options.end());
    RenderBatch batch;
    batch.process = run_process(argv);
    batch.started = is_red_picture(control_png);
    if (!batch.started)
        batch.why = "status " + std::to_string(batch.process.status) + ": " +
                    batch.process.err.substr(0, 800);
    return batch;
}

namespace {

double report_field(const std::string &report, const std::string &key) {
    // The number starts right after the equals sign, and atof stops at the first character that
    // cannot belong to it: "mean=0.25 x" gives 0.25.
    const auto pos = report.find(key + "=");
    if (pos == std::string::npos) return -1;
    return std::atof(report.c_str() + pos + key.size() + 1);
}

} // namespace

ImageDiff image_diff(const std::string &a_png, const std::string &b_png) {
    const auto r = run_process({shared_tool("img-diff"), a_png, b_png});
    ImageDiff d;
    d.status = r.status;
    d.out = r.out;
    d.err = r.err;
    d.mean = report_field(r.out, "mean");
    d.differ = report_field(r.out, "differ");
    return d;
}

} // namespace testsupport
