// The network blocks' fields that their code (or their nodes' code) prints or tests
// and that have no default: left open, the block is refused with the field's name
// instead of writing C that does not compile.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {

using fields = std::map<std::string, std::string>;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A CANopen network NA on the CPU board's first CAN port; `changes` add to or
// replace its fields. With `nb`, a second network NB on the second port.
cdr_app copen_app(const fields& changes, const fields* nb = nullptr) {
    const fields base = {{"RATEGRP", "\"10\""}, {"NODE_ID", "5"},  {"CAN_BAUD", "0"},  {"SYNC_RATE", "10"},
                         {"HB_PDCR_RT", "0"},   {"NMT_MSTR", "2"}, {"RCV_BF_SZ", "16"}};
    const std::vector<cdr_group> lists = {{"RPTpdo", {{{"PDO_", ""}}}}, {"RPTnmt", {{{"MSG_", ""}}}}};
    const cdr_group no_xcp{"RPTxcp", {{{"XCP_DEF_", ""}}}};
    fields na = base;
    for (const auto& kv : changes) na[kv.first] = kv.second;
    cdr_app app;
    app.sys_info()
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}, {"CAN_02", nb != nullptr ? "PB" : ""}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, no_xcp})
        .block("COPEN_NTW", "NA", 5, na, lists)
        .block("ZMINUS1_I", "NM", 6, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "2"}})
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}});
    if (nb != nullptr) {
        fields f = base;
        f["NODE_ID"] = "7";
        for (const auto& kv : *nb) f[kv.first] = kv.second;
        app.block("CAN_PORT", "PB", 7, {{"RATEGRP", "\"10\""}}, {{"RPT", {{{"CAN_NTW_", "NB"}}}}, no_xcp})
            .block("COPEN_NTW", "NB", 8, f, lists);
    }
    return app;
}

// A real-time network NA on the CPU board's first CAN port listing the analog I/O
// node AIO.
cdr_app rt_app_with_aio_node() {
    const fields na = {{"NODE_ID", "5"}, {"CAN_BAUD", "2"}, {"INIT_PERM", "TRUE"}};
    cdr_app app;
    app.sys_info()
        .block("ORVANT_II", "CHASSIS", 90, {{"SLOT_1", "CPU"}})
        .block("CPU_RZ5200", "CPU", 2, {{"CAN_01", "PA"}}, {{"RPT2", {{{"ETHER_", ""}}}}})
        .block("CAN_PORT", "PA", 3, {{"RATEGRP", "\"20\""}}, {{"RPT", {{{"CAN_NTW_", "NA"}}}}, {"RPTxcp", {{{"XCP_DEF_", ""}}}}})
        .block("RT_CAN_NTW", "NA", 4, na, {{"RPT_RT_DEV", {{{"RT_DEV_", "AIO"}}}}})
        .block("FX_AIO_10C", "AIO", 10, {{"NODE_ID", "12"}, {"INIT_PERM", "TRUE"}, {"ENABLE", "TRUE"}});
    return app;
}

TEST(CanNtwFields, OpenFieldsWithoutDefaultAreRefused) {
    const char* const k_refused = "Error:  Block NA: field ";
    // Not refused where the code does not read the field: no SYNC producer on NA, and a
    // network NB disabled by a constant (nothing opens it).
    const fields disabled = {{"HB_PDCR_RT", ""}, {"CAN_NTW_EN", "FALSE"}};
    struct row {
        const char* what;
        cdr_app app;
        bool refused;
        std::string message;  // the field's name
    };
    const std::vector<row> rows = {
        {"SYNC producer without SYNC_RATE", copen_app({{"SYNC_RATE", ""}}), true, "SYNC_RATE has no value.\n"},
        {"SYNC producer at run time without SYNC_RATE", copen_app({{"SYNC_RATE", ""}, {"NMT_MSTR", "NM.ZMINUS1_I"}}),
         true, "SYNC_RATE has no value.\n"},
        {"no heartbeat time", copen_app({{"HB_PDCR_RT", ""}}), true, "HB_PDCR_RT has no value.\n"},
        {"an analog I/O node's SDO transfers on a real-time network without SDO_AVAIL", rt_app_with_aio_node(), true,
         "SDO_AVAIL has no value.\n"},
        {"fields the code does not read", copen_app({{"SYNC_RATE", ""}, {"NMT_MSTR", "1"}}, &disabled), false, ""},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        work_dir d;
        d.write("APP.CDR", r.app.text());
        const run_result gen = run_coder_without_build({"APP", "AUTORUN"}, "", d);
        // Passed: generated, then the build stops (this tree has no compiler).
        EXPECT_EQ(gen.exit_code, r.refused ? 2 : k_build_failed) << gen.output;
        if (r.refused)
            EXPECT_TRUE(has(gen.output, k_refused + r.message)) << gen.output;
        else
            EXPECT_FALSE(has(gen.output, "has no value")) << gen.output;
    }
}

}  // namespace
