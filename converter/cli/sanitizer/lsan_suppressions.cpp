// Fontconfig keeps its configuration for the life of the process once cairo's text
// functions have loaded it (text inside a pattern tile); that is not a leak of the program's.
extern "C" const char *__lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
