/*
 * Hands the command line to coder_main(), which never returns here.
 */
#include "driver/run.h"

int main(int argc, char** argv) { coder_main(argc, argv); }
