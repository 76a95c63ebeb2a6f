// The configuration of a manager block in the service-interface description: a
// read-only text item named CONFIGURATION whose handle names the block's row of the
// manager struct table, so a service tool reading that handle gets the block's packed
// configuration.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app_run.h"
#include "cdr_builder.h"
#include "harness.h"

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string k_id = "APP 06-03-15 16:34:08";

// The DataItem element that holds `name`, from its opening line to its end.
std::string data_item(const std::string& plain, const std::string& name, size_t from = 0) {
    const size_t at = plain.find("<DataItem Name=\"" + name + "\"", from);
    if (at == std::string::npos) return "";
    return plain.substr(at, plain.find("</DataItem>", at) - at);
}

}  // namespace

TEST(SidManager, ConfigurationItemsNameTheManagerStructRows) {
    cdr_app app;
    app.sys_info({{"FLASH_OPT", "4"}}).block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
    app.block("ZMINUS1_B", "B1", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "B1.ZMINUS1_B"}});
    app.block("ZMINUS1", "A1", 8, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "A1.ZMINUS1"}});
    app.raw("LOGICLIST\nLOGIC\n2 field count; Block ID = 4\n\n2\n\"Switches\"\n2\nB1.ZMINUS1_B\n\"#: 101\"\nEND_REPEAT\nEND_REPEAT\n");
    app.raw("ANALOGLIST\nANALOG\n2 field count; Block ID = 5\n\n2\n\"Values\"\n6\nA1.ZMINUS1\n\n\n\n0\n\"#: 201\"\nEND_REPEAT\nEND_REPEAT\n");
    // Written after the DIALCRAFT block: the RULEKEEP rows still come first.
    app.block("DIALCRAFT", "M02.AM01_sum", 6,
              {{"RATEGRP", "\"10\""}, {"ANALOGLIST1", "\"ANALOG\""}, {"ANALOGLIST2", "\"ANALOG\""},
               {"LOGICLIST1", "\"LOGIC\""}, {"LOGICLIST2", "\"LOGIC\""},
               {"CONFIGURATION", "\"201:202:101:102:1.0:0:1:1\""}});
    app.block("RULEKEEP", "M01.LM02_delayed", 7,
              {{"RATEGRP", "\"10\""}, {"LOGICLIST1", "\"LOGIC\""}, {"LOGICLIST2", "\"LOGIC\""},
               {"LOGICLIST3", "\"LOGIC\""}, {"CONFIGURATION", "\"3:0:1:0:1:2:0:101:102:103\""}});
    work_dir d;
    d.write("APP.CDR", app.text());
    const run_result r = run_coder({"APP", "AUTORUN", "RMS_DATE=06/03/15 16:34:08"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string plain = d.read(k_id + ".unzipped.sid");
    const run_result lint =
        run_program("/usr/bin/env", {"xmllint", "--noout", "--schema", SID_SCHEMA, k_id + ".unzipped.sid"}, "", d);
    EXPECT_EQ(lint.exit_code, 0) << lint.output;

    // Rows of the struct table: RULEKEEP blocks first (0x8A400000), then DIALCRAFT; the
    // default read level of a 5200-family CPU is 4; read only, no address.
    const struct {
        const char* block;
        unsigned handle;
        const char* bytes;  // the packed configuration, worked out from the texts above
    } rows[] = {{"M01.LM02_delayed", 0x8A400000u, "00 03 00 00 10 12 00 00 00 65 00 66 00 67"},
                {"M02.AM01_sum", 0x8A400001u, "00 C9 00 CA 00 65 00 66 3F 80 00 00 04 01"}};
    size_t from = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.block);
        const std::string item = data_item(plain, "CONFIGURATION", from);
        ASSERT_FALSE(item.empty()) << plain;
        from = plain.find(item, from) + item.size();
        // A text item without access, initial value or write level.
        EXPECT_EQ(item.rfind("<DataItem Name=\"CONFIGURATION\">\r\n", 0), 0u) << item;
        EXPECT_TRUE(has(item, "\t<String MaximumSize=\"40\"/>\r\n")) << item;
        EXPECT_TRUE(has(item, "\t<Quillon Handle=\"" + std::to_string(row.handle) + "\"/>\r\n")) << item;
        EXPECT_TRUE(has(item, "\t<Security Operation=\"Read\" Level=\"4\"/>\r\n")) << item;
        for (const char* absent : {"Access=", "Address=", "InitialValue", "\"Write\""})
            EXPECT_FALSE(has(item, absent)) << absent << " in " << item;
    }
    EXPECT_TRUE(data_item(plain, "CONFIGURATION", from).empty());
    // The configuration has no value row of its own.
    EXPECT_EQ(d.read("tmp_init.c").find(".CONFIGURATION("), std::string::npos);
    EXPECT_EQ(d.read("tmp_serv.c").find("CONFIGURATION"), std::string::npos);

    // On the host: the row each handle names holds that block's packed bytes.
    std::string driver =
        "#include <stdio.h>\n#include \"qxos.h\"\n#include \"Sys.h\"\n#include \"tmp_hdr.h\"\nint main(void) {\n  int i;\n";
    for (const auto& row : rows)
        driver += "  for (i = 0; i < StructData[" + std::to_string(row.handle & 0xFFFFFu) +
                  "].Size; ++i) printf(\"%02X \", StructData[" + std::to_string(row.handle & 0xFFFFFu) +
                  "].Data[i]);\n  printf(\"\\n\");\n";
    driver += "  return 0;\n}\n";
    const app_build b = build_app(d, driver);
    ASSERT_TRUE(b.ok) << b.log;
    const run_result run = run_program(b.exe, {}, "", d);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.output, std::string(rows[0].bytes) + " \n" + rows[1].bytes + " \n");
}
