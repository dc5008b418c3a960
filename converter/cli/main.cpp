/*
 * Passes the arguments on and returns the driver's result as exit status.
 */
#include "cli.h"

int main(int argc, char **argv) {
    return pel_cli_main(argc, argv);
}
