// Test driver for the process-wide prompts of coder, which the main flow reaches only
// from later passes: "probe continue [AUTORUN]" asks the continue question once,
// "probe exit <code> [AUTORUN]" ends through the exit routine.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/settings.h"

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[argc - 1], "AUTORUN") == 0) autorun_mode = 1;
    if (argc >= 2 && std::strcmp(argv[1], "continue") == 0) {
        continue_prompt();
        std::printf("<returned>\n");
        return 0;
    }
    if (argc >= 3 && std::strcmp(argv[1], "exit") == 0) coder_exit(std::atoi(argv[2]));
    return 100;
}
