// Benchmark of the service-interface description, run by hand (never a test).
//
// Writes descriptions of N values (default 10000 and 100000): float, integer and
// boolean items with limits, units and security levels, 100 to a namespace, through
// the description builder, then compresses each into SidZipBuffer as a run does. It
// prints the writer's and the compression's time beside the time of writing the
// same bytes with one fwrite (the peer), the time per value, and how each time grows
// from one size to the next (1.0 per tenfold values is linear).
//
//   sid_bench [--repeat K] [N ...]      (default N: 10000 100000; K: 3)
//
// Each size runs K times and the fastest run counts (the machine may be shared).
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/outfiles.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/sid_build.h"
#include "service/sid_text.h"
#include "service/sid_zip.h"
#include "../common/tool_options.h"

namespace {

double now_s() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

void write_description(int values) {
    SidOpen(make_app_name_date(), k_sid_identifier_address, true, values);
    for (int i = 0; i < values; ++i) {
        if (i % 100 == 0) {
            if (i > 0) SidEndNamespace();
            SidBeginNamespace("BLOCK_" + std::to_string(i / 100));
        }
        sid_item item;
        item.name = "VALUE_" + std::to_string(i);
        item.handle = 0x82F00000u | static_cast<unsigned>(i);
        item.units = "rpm";
        item.description = "Value number " + std::to_string(i) + " <of the bench>";
        item.level = 4;
        item.identifier_name = "BLOCK";
        switch (i % 3) {
        case 0: {
            const sid_float_write w{1.5f * static_cast<float>(i), 7, 0xE8000u + 4u * static_cast<unsigned>(i)};
            SidFloatItem(item, -100.0f, 1e6f, &w);
            break;
        }
        case 1:
            SidIntegerItem(item, 0, i, "", nullptr);
            break;
        default: {
            const sid_int_write w{1, 7, 0};
            SidBooleanItem(item, "", &w);
            break;
        }
        }
    }
    if (values > 0) SidEndNamespace();
    write_final_sid();
}

std::string read_all(const std::string& name) {
    std::string s;
    FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) return s;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) s.append(buf, n);
    std::fclose(f);
    return s;
}

struct timing {
    double writer = 1e30, zip = 1e30, peer = 1e30;
    size_t bytes = 0, packed = 0;
};

timing measure(int values, int repeat) {
    timing t;
    for (int k = 0; k < repeat; ++k) {
        reset_sid_build();
        const double t0 = now_s();
        write_description(values);
        const double t1 = now_s();
        const std::string plain = read_all(sid_file_name());
        t.bytes = plain.size();
        FILE* hdr = std::tmpfile();
        FILE* ram = std::tmpfile();
        output_streams.tmp_hdr = hdr;
        output_streams.tmp_ram = ram;
        const double t2 = now_s();
        embed_sid_zip();
        const double t3 = now_s();
        output_streams.tmp_hdr = output_streams.tmp_ram = nullptr;
        std::fclose(hdr);
        std::fclose(ram);
        t.packed = read_all(sid_file_name()).size();
        // The peer: the same bytes written at once.
        const double t4 = now_s();
        FILE* peer = std::fopen("peer.txt", "wb");
        std::fwrite(plain.data(), 1, plain.size(), peer);
        std::fclose(peer);
        const double t5 = now_s();
        t.writer = std::min(t.writer, t1 - t0);
        t.zip = std::min(t.zip, t3 - t2);
        t.peer = std::min(t.peer, t5 - t4);
    }
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    static const char usage[] =
        "usage: sid_bench [--repeat K] [N ...]\n"
        "Benchmark of the service-interface description, run by hand: writes and\n"
        "compresses descriptions of N values beside one fwrite of the same bytes.\n"
        "  --repeat K   runs of each size, the fastest counting (default 3)\n"
        "  N ...        values (default 10000 100000)\n"
        "  --help       this text\n";
    tool_options::check(argc, argv, usage, {{"--repeat", true}});
    int repeat = 3;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) sizes = {10000, 100000};
    char dir[] = "/tmp/sid_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) return 1;
    app_base_name = "BENCH";
    run_time_stamp = "2021-02-01 10.15.30";
    autorun_mode = 1;
    std::printf("%10s %12s %10s %10s %10s %10s %10s %12s %10s %10s\n", "values", "bytes", "packed", "writer_s",
                "zip_s", "peer_s", "writer/peer", "us/value", "grow_wr", "grow_zip");
    timing last;
    int last_n = 0;
    for (int n : sizes) {
        const timing t = measure(n, repeat);
        double grow_wr = 0, grow_zip = 0;
        if (last_n > 0) {
            // Time ratio divided by the size ratio: 1.0 is linear growth.
            const double size_ratio = static_cast<double>(n) / last_n;
            grow_wr = t.writer / last.writer / size_ratio;
            grow_zip = t.zip / last.zip / size_ratio;
        }
        std::printf("%10d %12zu %10zu %10.4f %10.4f %10.4f %10.1f %12.3f %10.2f %10.2f\n", n, t.bytes, t.packed,
                    t.writer, t.zip, t.peer, t.writer / t.peer, 1e6 * (t.writer + t.zip) / n, grow_wr, grow_zip);
        last = t;
        last_n = n;
    }
    std::system((std::string("rm -rf '") + dir + "'").c_str());
    return 0;
}
