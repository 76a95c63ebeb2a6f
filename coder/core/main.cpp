#include "core/vorev.h"

int main(int argc, char** argv) { coder_main(argc, argv); }
