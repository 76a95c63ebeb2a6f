#include "build/sim_lib.h"

#include "core/console.h"

void write_sim_includes(FILE* out) {
    for (const char* line : {"#define TMP_INIT\n", "#include \"tmp_sim.h\"\n", "#undef TMP_INIT\n", "#include <io.h>\n",
                             "#include <stdio.h>\n", "#include <time.h>\n", "#include <stdlib.h>\n",
                             "#include <float.h>\n", "double * CurrentTime;\n"})
        emit(out, "%s", line);
}

// The simulation I/O code and the getters are added with the simulation library generator.
void gen_sim_io_block(block_rec*) {}
void gen_sim_app_getters() {}
