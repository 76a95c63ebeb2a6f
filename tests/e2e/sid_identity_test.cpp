// The identity of the application and of the system in the service-interface
// description: the namespaces _APP_VARS and _SYS_VARS of constant texts at the end of
// the description, the same pairs in <app>.Appinfo, and a description that two runs
// given the same stamp write byte for byte alike.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

const char* const k_stamp_arg = "RMS_DATE=06/03/15 16:34:08";
const char* const k_stamp = "06/03/15 16:34:08";
const std::string k_id = "APP 06-03-15 16:34:08";

cdr_app identity_app() {
    cdr_app app;
    app.sys_info().block("ZMINUS1", "AIN", 2, {{"RATEGRP", "\"20\""}, {"FEEDBACK", "*1.5"}})
        .block("A_TUNE", "AIN.FEEDBACK", 3, {{"LO_LIM", "0.0"}, {"HI_LIM", "10.0"}});
    return app;
}

// The text of one constant as the description writes it, two tabs deep.
std::string constant(const std::string& name, const std::string& value) {
    return "\t\t<Constant Name=\"" + name + "\">\r\n\t\t\t<String/>\r\n\t\t\t<Value>" + value +
           "</Value>\r\n\t\t</Constant>\r\n";
}

std::string quoted_value_after(const std::string& text, const std::string& head) {
    const size_t at = text.find(head);
    if (at == std::string::npos) return "<none>";
    const size_t open = text.find('"', at + head.size());
    const size_t close = text.find('"', open + 1);
    return text.substr(open + 1, close - open - 1);
}

// What the gzip member behind the 10-byte signature expands to (gzip and xmllint are
// taken from PATH; .ci/run installs them, and a missing one fails the test).
std::string expanded(const work_dir& d) {
    d.write("copy.gz", d.read(k_id + ".sid").substr(10));
    return run_program("/usr/bin/env", {"gzip", "-dc", "copy.gz"}, "", d).output;
}

}  // namespace

// Each configuration names its own product; KEP files add their count, names and dates
// (a name with '&' is escaped in the description and kept in the information file);
// an information file of an earlier run is replaced.
TEST(SidIdentity, DescriptionEndsWithTheIdentityAndTheInformationFileListsIt) {
    const struct {
        const char* what;
        const char* platform;
        bool simulate;
        bool kep;
        const char* product;
    } cases[] = {{"no platform block", nullptr, false, false, "Rasken"},
                 {"CPU_RZ5200 with KEP files", "CPU_RZ5200", false, true, "Calvex"},
                 {"SIMULATE", nullptr, true, false, "Kelvar Control"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cdr_app app = identity_app();
        if (c.platform != nullptr) app.block(c.platform, "CPU", 40, {}, {{"RPT2", {{}}}});
        if (c.kep) app.raw("KEP_FILES\nheader\nmain.kep 06/03/15 10:00:00\nlib&x.kep 05/01/14 09:30:00\nEND\n");
        work_dir d;
        d.write("APP.CDR", app.text());
        d.write("APP.Appinfo", "left from an earlier run\n");
        std::vector<std::string> args = {"APP", "AUTORUN", k_stamp_arg};
        if (c.simulate) args.push_back("SIMULATE");
        const run_result r = run_coder(args, "", d);
        // A simulation run may stop at the simulation library, after every file is written.
        const bool sim_library_stop =
            c.simulate && r.exit_code == 2 && r.output.find("cannot build the simulation library") != std::string::npos;
        if (!sim_library_stop) {
            ASSERT_EQ(r.exit_code, 0) << r.output;
        }

        std::string app_vars = constant("App Name", "APP") + constant("App Build Date", k_stamp) +
                               constant("CDR Date", k_stamp);
        std::string app_lines = "App Name : APP\nApp Build Date : " + std::string(k_stamp) + "\nCDR Date : " + k_stamp +
                                "\n";
        if (c.kep) {
            app_vars += constant("KEP Program Count", "2") + constant("KEPfile1", "main.kep") +
                        constant("KEPfile1 Date", "06/03/15 10:00:00") + constant("KEPfile2", "lib&amp;x.kep") +
                        constant("KEPfile2 Date", "05/01/14 09:30:00");
            app_lines += "KEP Program Count : 2\nKEPfile1 : main.kep\nKEPfile1 Date : 06/03/15 10:00:00\n"
                         "KEPfile2 : lib&x.kep\nKEPfile2 Date : 05/01/14 09:30:00\n";
        }
        const std::string product = c.product;
        const std::string tail = "\t<Namespace Name=\"_APP_VARS\">\r\n" + app_vars + "\t</Namespace>\r\n" +
                                 "\t<Namespace Name=\"_SYS_VARS\">\r\n" + constant("Product Name", product) +
                                 constant("OsVersion", "6.9") + constant("OSRelease Date", "2021/02/01") +
                                 "\t</Namespace>\r\n</ServiceInterfaceDefinition>\r\n";
        const std::string plain = d.read(k_id + ".unzipped.sid");
        ASSERT_GE(plain.size(), tail.size());
        EXPECT_EQ(plain.substr(plain.size() - tail.size()), tail);
        const run_result lint =
            run_program("/usr/bin/env", {"xmllint", "--noout", "--schema", SID_SCHEMA, k_id + ".unzipped.sid"}, "", d);
        EXPECT_EQ(lint.exit_code, 0) << lint.output;
        EXPECT_EQ(expanded(d), plain);

        EXPECT_EQ(d.read("APP.Appinfo"),
                  "\n======================================================\n"
                  "         This is a CODER generated file\n"
                  "======================================================\n"
                  "\n : _APP_VARS\n" +
                      app_lines + "\n : _SYS_VARS\nProduct Name : " + product +
                      "\nOsVersion : 6.9\nOSRelease Date : 2021/02/01\n");
    }
}

// The generation date moves between two runs a second apart; given the same stamp,
// their descriptions, compressed copies and SidZipBuffer words are the same.
TEST(SidIdentity, RunsGivenTheSameStampWriteTheSameDescription) {
    std::string sid[2], words[2], date[2];
    for (int i = 0; i < 2; ++i) {
        if (i == 1) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        work_dir d;
        d.write("APP.CDR", identity_app().text());
        const run_result r = run_coder({"APP", "AUTORUN", k_stamp_arg}, "", d);
        ASSERT_EQ(r.exit_code, 0) << r.output;
        sid[i] = d.read(k_id + ".sid");
        const std::string ram = d.read("tmp_ram.c");
        const size_t head = ram.find("const int SidZipBuffer[] = {");
        ASSERT_NE(head, std::string::npos);
        words[i] = ram.substr(head, ram.find("};", head) - head);
        date[i] = quoted_value_after(d.read("tmp_rt_v.c"), "const char _uvMOEDATE[28] =");
    }
    EXPECT_NE(date[0], date[1]);
    EXPECT_GT(sid[0].size(), 10u);
    EXPECT_EQ(sid[0], sid[1]);
    EXPECT_EQ(words[0], words[1]);
}

// Without a given stamp the build date is the generation date the image holds as
// _uvMOEDATE, and the file date is its _CdrDate.
TEST(SidIdentity, WithoutAGivenStampTheBuildDateIsTheGenerationDate) {
    work_dir d;
    d.write("APP.CDR", identity_app().text());
    const run_result r = run_coder({"APP", "AUTORUN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string moe = quoted_value_after(d.read("tmp_rt_v.c"), "const char _uvMOEDATE[28] =");
    const std::string cdr = quoted_value_after(d.read("tmp_ram.c"), "const char _CdrDate[] =");
    ASSERT_EQ(moe.size(), 24u) << moe;
    std::string sid_name;
    for (const std::string& f : d.list())
        if (f.size() > 14 && f.compare(f.size() - 13, 13, ".unzipped.sid") == 0) sid_name = f;
    ASSERT_FALSE(sid_name.empty());
    const std::string plain = d.read(sid_name);
    EXPECT_NE(plain.find(constant("App Build Date", moe)), std::string::npos) << moe;
    EXPECT_NE(plain.find(constant("CDR Date", cdr)), std::string::npos) << cdr;
    const std::string info = d.read("APP.Appinfo");
    EXPECT_NE(info.find("App Build Date : " + moe + "\nCDR Date : " + cdr + "\n"), std::string::npos) << info;
}
