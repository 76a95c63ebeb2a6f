// Unit delays through whole runs: each delay stores its input into a slot while its
// group runs and its output reads that same slot after the group's last block; the
// slot arrays are declared with one element per delay, and the block code compiles
// against the controller include files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
std::string system_dir() { return std::filesystem::path(coder_path()).parent_path().string(); }

// Runs coder on the application as APP.CDR.
run_result run_app(const cdr_app& app, const std::vector<std::string>& switches, const work_dir& d) {
    d.write("APP.CDR", app.text());
    std::vector<std::string> args = {"APP", "AUTORUN"};
    args.insert(args.end(), switches.begin(), switches.end());
    return run_coder(args, "", d);
}

void expect_compiles(const work_dir& d, const std::string& name, const std::string& what) {
    ASSERT_TRUE(d.exists(name)) << what << ": " << name;
    run_result cc = run_program("/usr/bin/cc", {"-fsyntax-only", "-I" + system_dir(), name}, "", d);
    EXPECT_EQ(cc.exit_code, 0) << what << ": " << name << " does not compile:\n" << cc.output;
}

// The code of one task function, from its head to its end line.
std::string task_function(const std::string& blk, const std::string& name) {
    const size_t at = blk.find("void " + name + "(void)\n");
    if (at == std::string::npos) return "";
    const std::string end = "} /*** End of " + name + "() ***/";
    const size_t stop = blk.find(end, at);
    return stop == std::string::npos ? "" : blk.substr(at, stop + end.size() - at);
}

struct slot_use {
    std::string array;
    int slot;
    std::string ref;  // the input stored, or the output read into
};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// "<array>[<n>]" at the start of `text`, for the three slot arrays.
bool parse_slot(const std::string& text, slot_use& use) {
    for (const char* array : {"_zblockb", "_zblocki", "_zblock"}) {
        const std::string a = std::string(array) + "[";
        if (text.compare(0, a.size(), a) != 0) continue;
        const size_t close = text.find(']', a.size());
        if (close == std::string::npos || close == a.size()) return false;
        const std::string digits = text.substr(a.size(), close - a.size());
        if (digits.find_first_not_of("0123456789") != std::string::npos) return false;
        use.array = array;
        use.slot = std::stoi(digits);
        return true;
    }
    return false;
}

// The store "_zblockX[n] = ref;" that follows each unit delay's block comment.
std::map<std::string, slot_use> stores_by_block(const std::string& code) {
    std::map<std::string, slot_use> out;
    const std::vector<std::string> lines = lines_of(code);
    const std::string head = "       /*** BLOCK: ";
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].compare(0, head.size(), head) != 0) continue;
        const size_t type_at = lines[i].find("  TYPE: ZMINUS1");
        if (type_at == std::string::npos) continue;
        const std::string name = lines[i].substr(head.size(), type_at - head.size());
        const std::string& store = lines[i + 1];
        slot_use use;
        const size_t eq = store.find("] = ");
        if (!parse_slot(store, use) || eq == std::string::npos || store.back() != ';') continue;
        use.ref = store.substr(eq + 4, store.size() - eq - 5);
        out[name] = use;
    }
    return out;
}

// The reads "ref = _zblockX[n];" (with or without one leading blank) of the
// end-of-group pass, in code order.
std::vector<slot_use> reads(const std::string& code) {
    std::vector<slot_use> out;
    for (std::string line : lines_of(code)) {
        if (!line.empty() && line[0] == ' ') line.erase(0, 1);
        const size_t eq = line.find(" = _zblock");
        if (eq == std::string::npos || eq == 0 || line.size() < 2 || line.compare(line.size() - 2, 2, "];") != 0)
            continue;
        slot_use use;
        if (!parse_slot(line.substr(eq + 3), use)) continue;
        use.ref = line.substr(0, eq);
        out.push_back(use);
    }
    return out;
}

// Output reference -> unit delay block name, from the symbol file's rows
// "<reference>    <block>.<output>".
std::map<std::string, std::string> output_blocks(const std::string& sym) {
    std::map<std::string, std::string> out;
    for (const std::string& line : lines_of(sym)) {
        std::istringstream in(line);
        std::string ref, field, extra;
        if (!(in >> ref >> field) || (in >> extra)) continue;
        const size_t dot = field.rfind(".ZMINUS1");
        if (dot != std::string::npos && dot > 0) out[ref] = field.substr(0, dot);
    }
    return out;
}

// Two rate groups: the 10 ms group holds a loop closed by two real delays and a
// boolean delay; the 80 ms group a real delay that reads the fast group's delay and
// an integer delay. D1 reads D3 back across the groups.
cdr_app two_group_app() {
    cdr_app app;
    app.sys_info();
    app.block("ZMINUS1", "D1", 2, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "D3.ZMINUS1"}});
    app.block("ZMINUS1", "D2", 3, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "D1.ZMINUS1"}});
    app.block("ZMINUS1_B", "DB", 4, {{"RATEGRP", "\"10\""}, {"FEEDBACK", "DB.ZMINUS1_B"}});
    app.block("ZMINUS1", "D3", 5, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "D2.ZMINUS1"}});
    app.block("ZMINUS1_I", "DI", 6, {{"RATEGRP", "\"80\""}, {"FEEDBACK", "7"}});
    return app;
}

TEST(UnitDelayRun, EveryDelayReadsBackTheSlotItStoredAcrossTwoGroups) {
    work_dir d;
    const run_result r = run_app(two_group_app(), {}, d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string blk = d.read("tmp_blk.c");
    const std::map<std::string, std::string> owner = output_blocks(d.read("APP.SYM"));

    struct group {
        const char* function;
        std::vector<std::string> blocks;
    };
    // The fast group's slots come first; inside a group, slots follow the code order.
    const group groups[] = {{"_R10_TASK_1", {"D1", "D2", "DB"}}, {"_R80_TASK_1", {"D3", "DI"}}};
    std::map<std::string, int> next_slot;  // per array, run-wide
    for (const group& g : groups) {
        const std::string code = task_function(blk, g.function);
        ASSERT_FALSE(code.empty()) << g.function << "\n" << blk;
        const std::map<std::string, slot_use> stores = stores_by_block(code);
        ASSERT_EQ(stores.size(), g.blocks.size()) << code;
        for (const std::string& name : g.blocks) EXPECT_EQ(stores.count(name), 1u) << name << " in " << g.function;
        // Slots are handed out in code order, without gaps, continuing across groups.
        std::vector<std::pair<size_t, std::string>> by_place;
        for (const auto& [name, use] : stores) by_place.emplace_back(code.find("BLOCK: " + name + " "), name);
        std::sort(by_place.begin(), by_place.end());
        for (const auto& [place, name] : by_place) {
            const slot_use& use = stores.at(name);
            EXPECT_EQ(use.slot, next_slot[use.array]++) << name << " in " << g.function;
            EXPECT_FALSE(use.ref.empty()) << name;
        }
        // After the group's last block, each output reads its own block's slot.
        const std::vector<slot_use> back = reads(code);
        ASSERT_EQ(back.size(), g.blocks.size()) << code;
        for (const slot_use& rd : back) {
            ASSERT_TRUE(owner.count(rd.ref)) << rd.ref << " is no delay output";
            const std::string& name = owner.at(rd.ref);
            ASSERT_TRUE(stores.count(name)) << name << " read in " << g.function << " but stored elsewhere";
            EXPECT_EQ(rd.array, stores.at(name).array) << name;
            EXPECT_EQ(rd.slot, stores.at(name).slot) << name;
        }
        // The reads follow the last block and end the function.
        const size_t end = code.rfind("} /*** End of ");
        for (const slot_use& rd : back) {
            const size_t at = code.find(rd.ref + " = " + rd.array + "[" + std::to_string(rd.slot) + "];\n");
            EXPECT_GT(at, by_place.back().first) << rd.ref;
            EXPECT_LT(at, end) << rd.ref;
        }
    }
    // One element per delay of each type.
    EXPECT_NE(d.read("tmp_hdr.h").find("extern REAL _zblock[3];\n"), std::string::npos);
    EXPECT_NE(d.read("tmp_rt_v.c").find("REAL _zblock[3];\n"), std::string::npos);
    EXPECT_NE(d.read("tmp_rt_v.c").find("QXBOOLEAN _zblockb[1];\n"), std::string::npos);
    EXPECT_NE(d.read("tmp_rt_v.c").find("int _zblocki[1];\n"), std::string::npos);
    // The stored inputs are C references as seen from the delay's group: the own
    // element inside a group, the up_ copy of a slower producer, the dn_ copy of a
    // faster one; a constant input is stored as it stands.
    const std::map<std::string, slot_use> fast = stores_by_block(task_function(blk, "_R10_TASK_1"));
    const std::map<std::string, slot_use> slow = stores_by_block(task_function(blk, "_R80_TASK_1"));
    std::string d1_output;
    for (const auto& [ref, name] : owner)
        if (name == "D1") d1_output = ref;
    if (fast.count("D1") && fast.count("D2") && slow.count("D3") && slow.count("DI")) {
        EXPECT_EQ(fast.at("D2").ref, d1_output);
        EXPECT_EQ(fast.at("D1").ref.compare(0, 3, "up_"), 0) << fast.at("D1").ref;
        EXPECT_EQ(slow.at("D3").ref.compare(0, 3, "dn_"), 0) << slow.at("D3").ref;
        EXPECT_EQ(slow.at("DI").ref, "7");
    }
    expect_compiles(d, "tmp_blk.c", "two groups");
}

TEST(UnitDelayRun, ReadsFollowTheLastFunctionOfASplitGroup) {
    // Two blocks per function: five delays fill three functions of the 20 ms group.
    cdr_app app;
    app.sys_info({{"BLK_CNT", "2"}});
    const std::vector<std::string> names = {"Z1", "Z2", "Z3", "Z4", "Z5"};
    int id = 2;
    for (const std::string& n : names) app.block("ZMINUS1", n, id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", n + ".ZMINUS1"}});
    work_dir d;
    const run_result r = run_app(app, {}, d);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string blk = d.read("tmp_blk.c");
    const std::map<std::string, std::string> owner = output_blocks(d.read("APP.SYM"));
    std::map<std::string, slot_use> stores;
    for (const char* f : {"_R20_TASK_1", "_R20_TASK_2", "_R20_TASK_3"}) {
        const std::string code = task_function(blk, f);
        ASSERT_FALSE(code.empty()) << f << "\n" << blk;
        for (const auto& [name, use] : stores_by_block(code)) stores[name] = use;
        // Only the group's last function reads the slots back.
        EXPECT_EQ(reads(code).size(), std::string(f) == "_R20_TASK_3" ? names.size() : 0u) << f;
    }
    ASSERT_EQ(stores.size(), names.size());
    std::set<int> slots;
    for (const auto& [name, use] : stores) slots.insert(use.slot);
    EXPECT_EQ(slots, (std::set<int>{0, 1, 2, 3, 4}));
    for (const slot_use& rd : reads(task_function(blk, "_R20_TASK_3"))) {
        ASSERT_TRUE(owner.count(rd.ref)) << rd.ref;
        EXPECT_EQ(rd.slot, stores.at(owner.at(rd.ref)).slot) << owner.at(rd.ref);
    }
    EXPECT_NE(d.read("tmp_hdr.h").find("extern REAL _zblock[5];\n"), std::string::npos);
    expect_compiles(d, "tmp_blk.c", "split group");
}

TEST(UnitDelayRun, OnlyTheArraysOfTypesPresentAreDeclared) {
    const struct {
        std::vector<const char*> types;
        int real, boolean, integer;
    } rows[] = {
        {{"ZMINUS1_B", "ZMINUS1_B"}, 0, 2, 0},
        {{"ZMINUS1_I"}, 0, 0, 1},
        {{"ZMINUS1", "ZMINUS1_I", "ZMINUS1"}, 2, 0, 1},
    };
    for (const auto& r : rows) {
        cdr_app app;
        app.sys_info();
        int id = 2;
        for (const char* t : r.types) {
            const std::string name = std::string("Z").append(std::to_string(id));
            app.block(t, name, id++, {{"RATEGRP", "\"20\""}, {"FEEDBACK", name + "." + t}});
        }
        work_dir d;
        const run_result res = run_app(app, {}, d);
        const std::string what = std::to_string(r.real) + "/" + std::to_string(r.boolean) + "/" + std::to_string(r.integer);
        EXPECT_EQ(res.exit_code, 0) << what << "\n" << res.output;
        const std::string hdr = d.read("tmp_hdr.h");
        const std::string rtv = d.read("tmp_rt_v.c");
        const struct {
            int count;
            const char* type;
            const char* array;
        } arrays[] = {{r.real, "REAL", "_zblock"}, {r.boolean, "QXBOOLEAN", "_zblockb"}, {r.integer, "int", "_zblocki"}};
        for (const auto& a : arrays) {
            const std::string decl = std::string(a.type) + " " + a.array + "[";
            if (a.count == 0) {
                EXPECT_EQ(hdr.find(decl), std::string::npos) << what << " " << a.array;
                EXPECT_EQ(rtv.find(decl), std::string::npos) << what << " " << a.array;
            } else {
                const std::string sized = decl + std::to_string(a.count) + "];\n";
                EXPECT_EQ(count_of(hdr, "extern " + sized), 1) << what << " " << a.array;
                EXPECT_EQ(count_of(rtv, "\n" + sized), 1) << what << " " << a.array;
            }
        }
        expect_compiles(d, "tmp_blk.c", what);
    }
}

TEST(UnitDelayRun, RealOutputIsGuardedOnTheFamilyCpuAndInSimulation) {
    const struct {
        const char* what;
        const char* platform_block;
        bool simulate;
        bool guarded;
    } rows[] = {
        {"no platform block", nullptr, false, false},
        {"ORVANT_II", "ORVANT_II", false, false},
        {"CPU_RZ5200", "CPU_RZ5200", false, true},
        {"SIMULATE", nullptr, true, true},
    };
    for (const auto& r : rows) {
        cdr_app app;
        app.sys_info();
        if (r.platform_block != nullptr && std::string(r.platform_block) == "CPU_RZ5200")
            app.block("CPU_RZ5200", "CPU", 2, {}, {{"RPT2", {{}}}});
        else if (r.platform_block != nullptr)
            app.block(r.platform_block, "CHASSIS", 2);
        app.block("ZMINUS1", "Z", 3, {{"RATEGRP", "\"40\""}, {"FEEDBACK", "Z.ZMINUS1"}});
        work_dir d;
        const run_result res = run_app(app, r.simulate ? std::vector<std::string>{"SIMULATE"} : std::vector<std::string>{}, d);
        const std::string code = task_function(d.read("tmp_blk.c"), "_R40_TASK_1");
        ASSERT_FALSE(code.empty()) << r.what << "\n" << res.output;
        const std::map<std::string, slot_use> stores = stores_by_block(code);
        ASSERT_EQ(stores.count("Z"), 1u) << r.what << "\n" << code;
        const std::vector<slot_use> back = reads(code);
        ASSERT_EQ(back.size(), 1u) << r.what << "\n" << code;
        const std::string out = back[0].ref;
        const std::string guard = "if (_finite(_zblock[0]) == FALSE)\n " + out + " = RC_0_0;\nelse\n " + out +
                                  " = _zblock[0];\n";
        EXPECT_EQ(code.find(guard) != std::string::npos, r.guarded) << r.what << "\n" << code;
        EXPECT_EQ(count_of(code, " " + out + " = _zblock[0];\n"), 1) << r.what;
        if (!r.simulate) expect_compiles(d, "tmp_blk.c", r.what);
    }
}
}  // namespace
