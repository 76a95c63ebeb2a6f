// Runs a fuzz target once over every file of the corpus directories (or files)
// named on the command line, so the normal test build checks the corpus without
// libFuzzer. Exit code 0 when every input was run; a fault ends it through the
// sanitizers. A target that defines FuzzStateDigest() (a sum of the state its input
// leaves) is run over the inputs a second time, in the reverse order: each input must
// leave the same state after other inputs before it, since every input starts from a
// fresh state (else a finding of a long fuzz run would not fail when replayed alone).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" uint64_t FuzzStateDigest() __attribute__((weak));

int main(int argc, char** argv) {
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (host_is_directory(arg)) {
            for (const std::string& name : host_list_directory(arg)) inputs.push_back(host_path_join(arg, name));
        } else {
            inputs.push_back(arg);
        }
    }
    if (inputs.empty()) {
        std::fprintf(stderr, "no inputs\n");
        return 1;
    }
    std::vector<std::string> contents(inputs.size());
    std::vector<uint64_t> digests(inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        if (!host_read_file(inputs[i], contents[i])) {
            std::fprintf(stderr, "cannot read %s\n", inputs[i].c_str());
            return 1;
        }
        std::fprintf(stderr, "%s\n", inputs[i].c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(contents[i].data()), contents[i].size());
        if (FuzzStateDigest != nullptr) digests[i] = FuzzStateDigest();
    }
    if (FuzzStateDigest != nullptr) {
        int differ = 0;
        for (size_t i = inputs.size(); i-- > 0;) {
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(contents[i].data()), contents[i].size());
            if (FuzzStateDigest() != digests[i]) {
                std::fprintf(stderr, "%s: another state after other inputs: the input does not start fresh\n",
                             inputs[i].c_str());
                ++differ;
            }
        }
        if (differ != 0) return 1;
    }
    std::fprintf(stderr, "%zu inputs run\n", inputs.size());
    return 0;
}
