/*
 * Prints a usage line to standard error and returns 1.
 */
#include <cstdio>

int main(int argc, char **argv) {
    std::fprintf(stderr, "Usage: %s [options] (- | <svg uri or filename>) [<swf filename>]\n",
                 argc > 0 ? argv[0] : "pel");
    return 1;
}
