/*
 * Prints the command-line help in two independent parts, the option list and the worked examples.
 * Both write to standard error, which keeps the text out of a movie sent to standard output.
 * Neither part ends the process or reads any settings, so exiting is left to the caller.
 */
#include "cli.h"

// The program name is passed as an argument and not as part of the format, so a percent sign in it
// prints as it is.
void pel_cli_print_usage(const char *program) {
    std::fprintf(stderr, "Usage: %s [options] (- | <svg uri or filename>) [<swf filename>]\n",
                 program);
    std::fputs("Options:\n", stderr);
    std::fputs("  -h | --help               Print this usage message and examples and exit\n",
               stderr);
    std::fputs("  --trace                   Print render engine calls to standard output\n",
               stderr);
    std::fputs("  --font-info <filename>    Print font information for the .ttf or .fdb font "
               "<filename> and exit\n",
               stderr);
    std::fputs("                            The format matches that required for --font\n", stderr);
    std::fputs("  --asf <filename>          Add actionscript text in <filename> to movie\n",
               stderr);
    std::fputs("  --default-font <filename> Set the default font to <filename>\n", stderr);
    std::fputs("  --font <name> <style> <filename>\n", stderr);
    std::fputs("                            <name> is compared with the SVG font family name to "
               "find a match\n",
               stderr);
    std::fputs("                            <style> is a combination of letters, N (normal), B "
               "(bold), I (italic), O (oblique)\n",
               stderr);
    std::fputs(
        "                                Valid <style> combinations are: N, B, I, O, BI, BO\n",
        stderr);
    std::fputs("                            <filename> is the font filename\n", stderr);
    // The defaults shown from here on are literals, so changing one alters the help text alone and
    // must be matched where the setting is made.
    std::fprintf(stderr,
                 "  --cubic <thresh>          Threshold value for approximating cubic bezier "
                 "curves (default %d)\n",
                 100);
    std::fprintf(stderr,
                 "  --pat-res <factor>        Pattern bitmap resolution factor (default %.1f)\n",
                 2.0);
    // One decimal place prints 450.0x450.0, a form that pel_cli_parse_size accepts as an argument.
    std::fprintf(stderr,
                 "  --dsize <width>x<height>  Default dimensions if SVG doesn't define a width or "
                 "height (default %.1fx%.1f)\n",
                 450.0, 450.0);
    std::fputs("  --create-sprites          Create a sprite (movie clip) for SVG elements with an "
               "id attribute; sprite name equals element id\n",
               stderr);
    std::fputs("\n", stderr);
}

// Each example repeats the given program name, so the lines match the way the user started the
// program.
void pel_cli_print_examples(const char *program) {
    std::fputs("Examples:\n", stderr);
    std::fprintf(stderr,
                 "  1. %s --asf pan_zoom.as --font \"Courier\" N \"my_courier.fdb\" example.svg "
                 "example.swf\n",
                 program);
    std::fprintf(stderr,
                 "  2. %s --cubic 5 --dsize 100x100 --default-font sans.fdb example.svg "
                 "example.swf\n",
                 program);
    // The lone dash stands for the SVG input, here piped in, and with no second name the movie
    // leaves through the shell's redirection.
    std::fprintf(stderr, "  3. cat example.svg | %s --asf pan_zoom.ps - >example.swf\n", program);
    std::fputs("\n", stderr);
}
