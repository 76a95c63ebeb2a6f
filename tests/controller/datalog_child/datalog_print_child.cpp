// A program that prints data logs in a loop the way a print task does (working file,
// batched writes through the write cache, then QXDataLogFinish), for the test that
// kills it at random moments.
//   datalog_print_child ROOT FIRST SAMPLES   prints "ready", then writes the logs
//                                            FIRST, FIRST+1, ... until killed: log g
//                                            holds SAMPLES values, every one g
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "datalog.h"
#include "vxhost.h"

namespace {

int put(int h, const void *data, int bytes) { return QXOS_WriteFile(h, data, bytes); }

int put_int(int h, int v) { return put(h, &v, 4); }

int put_text(int h, const char *t) { return put(h, t, static_cast<int>(std::strlen(t)) + 1); }

// One whole log of generation g; 1 when it is complete under its final name.
int print_log(int g, int samples) {
    const int h = QXOS_CreateFileWrite("KILL.tmp");
    if (h == 0) return 0;
    int ok = 1;
    const float version = 1.1f;
    const char info[] = "Control Name:x\r";   // written with its NUL
    ok &= put(h, CDF_SIGNATURE, sizeof CDF_SIGNATURE);
    ok &= put(h, &version, 4);
    ok &= put_int(h, 5 + 16 + static_cast<int>(sizeof info));
    ok &= put_text(h, "KILL");
    ok &= put_int(h, g);
    ok &= put_int(h, 0);
    ok &= put_int(h, 1);
    ok &= put_int(h, static_cast<int>(sizeof info));
    ok &= put(h, info, sizeof info);
    ok &= put_int(h, 1 + 1 + 1 + 1 + 1 + 2 + 12);
    ok &= put_text(h, "v");
    ok &= put_text(h, "G");
    ok &= put_text(h, "A4");
    ok &= put_int(h, 10);
    ok &= put_int(h, samples);
    ok &= put_int(h, 0);
    float batch[128];
    for (int i = 0; i < 128; ++i) batch[i] = static_cast<float>(g);
    for (int done = 0; done < samples; done += 128) {
        const int n = samples - done < 128 ? samples - done : 128;
        ok &= put(h, batch, 4 * n);
    }
    if (!ok) {
        QXDataLogDiscard(h, "KILL.tmp");
        return 0;
    }
    return QXDataLogFinish(h, "KILL.tmp", "KILL.log");
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4) return 2;
    qxhost::set_file_root(argv[1]);
    const int first = std::atoi(argv[2]), samples = std::atoi(argv[3]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (int g = first;; ++g)
        if (print_log(g, samples) != 1) return 1;
}
