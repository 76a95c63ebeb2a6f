// The bundled example application stays readable by the program as it is built.
#include <gtest/gtest.h>

#include "harness.h"

namespace {
TEST(Example, BundledApplicationIsRead) {
    work_dir d;
    work_dir src;
    std::string text;
    {
        FILE* f = std::fopen(EXAMPLE_DIR "/DEMO.CDR", "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
        std::fclose(f);
    }
    d.write("DEMO.CDR", text);
    run_result r = run_coder({"DEMO", "AUTORUN"}, "", d);
    EXPECT_NE(r.output.find("End of UST file DEMO.CDR encountered."), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("KEP Vorev  program is completed."), std::string::npos) << r.output;
    EXPECT_NE(d.read("tmp_ram.c").find("   \"DEMO.kep\",\n"), std::string::npos);
}
}  // namespace
