// A program that saves the EE file of the test tables, for the tests that kill
// it or limit its file size.
//   ee_save_child loop ROOT        first start, prints "ready", then saves new
//                                  values in a loop until it is killed
//   ee_save_child limit ROOT BYTES first start, then one save of new values
//                                  with files limited to BYTES; prints the result
#include <signal.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ee_fixture.h"
#include "vxhost.h"

int main(int argc, char **argv) {
    if (argc < 3) return 2;
    qxhost::set_file_root(argv[2]);
    ee_fixture::reset_program();
    init_eeram();
    if (std::strcmp(argv[1], "loop") == 0) {
        std::printf("ready\n");
        std::fflush(stdout);
        for (int k = 1;; ++k) {
            ee_fixture::set_working(k);
            WriteEETable(EE_FORM_BINARY, 0);
        }
    }
    if (std::strcmp(argv[1], "limit") == 0 && argc == 4) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(std::atol(argv[3]));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        ee_fixture::set_working(9);
        std::printf("%d\n", WriteEETable(EE_FORM_BINARY, 0));
        return 0;
    }
    return 2;
}
