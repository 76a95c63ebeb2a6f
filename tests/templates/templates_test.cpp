// Tests of the built-in block template library: the library-wide facts of the
// compiled tables, the field-array rule, the lookup, and the agreement of the
// committed listing docs/templates.md with the data files.

#include "template_lib.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

// ------------------------------------------------------------ the name list

struct category_list {
    const char* category;
    int count;
    std::vector<std::string> names;
};

const std::vector<category_list>& expected_categories() {
    static const std::vector<category_list> lists = {
        {"PROCESS", 128,
         {"ACCUM",      "AO_FORCE",   "A_2_RM",     "A_3_RM",     "A_COMPARE",  "A_DEADBAND", "A_FORCE",
          "A_LIMITER",  "A_LIST",     "A_MAX",      "A_MIN",      "A_MONITOR",  "A_MUX_HSS",  "A_MUX_N_1",
          "A_MUX_S_N",  "A_NAME",     "A_SW",       "A_SW_REV",   "A_TO_16B",   "A_TO_INT",   "A_TO_T",
          "B16_TO_A",   "B32_TO_I",   "BO_FORCE",   "B_2_RM",     "B_3_RM",     "B_ACTION",   "B_ALARM",
          "B_CTL",      "B_CTL_T",    "B_FORCE",    "B_FUNCTION", "B_LIST",     "B_MON",      "B_MUX_HSS",
          "B_MUX_N_1",  "B_MUX_S_N",  "B_NAME",     "B_PACK8",    "B_SW",       "B_SW_REV",   "B_TO_INT",
          "B_TO_STR",   "B_UNPACK8",  "CMD_TRIM",   "COUNTER",    "C_TO_F",     "DEADBAND",   "DELAY",
          "DIG_FILTER", "DITHER",     "DXDT_TRIP",  "F_TO_C",     "GAS_FLO_EQ", "HSS_BUS",    "INTEGRATE",
          "IP_ADDRESS", "I_COMPARE",  "I_LIST",     "I_MUX_HSS",  "I_MUX_N_1",  "I_MUX_S_N",  "I_NAME",
          "I_SW",       "I_TO_32B",   "I_TO_AN",    "I_TO_NAN",   "I_TO_STR",   "I_TO_T",     "JMP_RATE",
          "JMP_RATE_1", "LAG",        "LAG_2",      "LATCH",      "LATCH1",     "LATCH_AE",   "LATCH_F",
          "LATCH_R",    "LEAD",       "LEADLAG_2",  "LEAD_2",     "LEAD_LAG",   "LOAD_VAR",   "LSS_BUS",
          "NX19_FPV",   "ONE_SHOT",   "PC104_ORV",  "PID",        "PID_2",      "PID_DB",     "PID_ENGA",
          "PID_ENGALG", "PID_HYD",    "PID_SAMPLE", "PID_TUNE",   "PROP",       "PROTECTRLY", "RAMP",
          "RANGE_LIM",  "RATE_LIMIT", "RATIO_LIM",  "RATIO_LIM2", "SAMP_BTUNE", "SAMP_CTUNE", "SAMP_HOLD",
          "SAMP_ITUNE", "SAMP_TUNE",  "SFC_STEP",   "SYNCHRO",    "S_COMPARE",  "S_LIST",     "S_MUX_N_1",
          "S_MUX_S_N",  "S_NAME",     "S_SW",       "T3_SEQ",     "TC_MON",     "T_MAX",      "T_MUX_N_1",
          "T_MUX_S_N",  "T_NAME",     "T_SW",       "T_TO_AN",    "T_TO_HMS",   "UD_COUNTER", "ZMINUS1",
          "ZMINUS1_B",  "ZMINUS1_I"}},
        {"MATH", 26,
         {"ABSOLUTE",   "ACT_CORR",   "ADD",        "A_CURVE2",   "A_CURVE3",   "CALCULATE", "CALC_PLUS",
          "CAL_CURVE2", "CAL_CURVE3", "CURVES_2",   "CURVES_3",   "CURVE_2D_S", "DIVIDE",    "E_TO_X",
          "I_ADD",      "I_DIVIDE",   "I_MULTIPLY", "I_SUBTRACT", "LOG",        "MULTIPLY",  "NEGATE",
          "RUNNING_AVG", "SPLINE_3",  "SQRT",       "SUBTRACT",   "X_TO_Y"}},
        {"DIST_IO1", 21,
         {"CAN_MSG", "CAN_PORT", "CAN_P_STAT", "CAN_READ", "CAN_WRITE", "COIL_CNFG", "COPEN_NTW",
          "CO_KSV",  "CO_PXW",   "CO_SDO",     "CO_ULVAR", "CO_ZK4410", "CUSTOM_NTW", "READ_A",
          "READ_B",  "READ_BYTE", "READ_I",    "WRITE_A",  "WRITE_B",   "WRITE_I",   "WR_BYTE"}},
        {"BOARD", 17,
         {"AI_PRES_P1", "AI_PRES_P2", "AI_PRES_P3", "AO_PRES_P1", "AO_PRES_P2", "AO_PRES_P3",
          "CPU_RZ5200", "DIG_CHAN",   "ORV_AI_P12", "ORV_AO_P12", "ORV_CAN",    "ORV_CANMOD",
          "ORV_COMBO",  "ORV_DLE",    "ORV_D_DRVR", "ORV_OSTRL",  "ORV_PS_RLY"}},
        {"ANIN", 15,
         {"AI_420_ORV", "AI_CJ_ORV", "AI_MPU_ENG", "AI_PRESS", "AI_PWM", "AI_RTD_ORV", "AI_TC_ORV", "AN_IN",
          "FBUS_AI", "PMN_GEN", "PMN_UTIL", "PMN_VORB", "PS_BAT_ORV", "PTCT_ORV", "TSS_ORV"}},
        {"ANOUT", 14,
         {"ACT_ORV", "AN_OUT", "AO_420_ORV", "AO_PRESS", "AO_PWM", "AO_SB_ORV", "AO_VB_ORV", "DIG_EBV",
          "DIG_LACT", "DIG_LVLV", "DIG_RACT", "DIG_RVLV", "FBUS_AO", "FBUS_INITA"}},
        {"IFACE", 12,
         {"ETHNETSTAT", "ETH_CFG", "GDX_A", "GDX_CON", "GDX_I", "GDX_PROD", "HMI_ENUM", "HMI_PT", "INTERFACE",
          "LL_VALUES", "MANCAL_AI", "MANCAL_AO"}},
        {"LOGIC", 12,
         {"ANALOGLIST", "AND", "DIALCRAFT", "LOGICLIST", "NAND", "NOR", "NOT", "OR", "RULEKEEP", "T_FLIPFLOP",
          "XNOR", "XOR"}},
        {"COMM", 10,
         {"DATA_LOG", "DATA_LOG_M", "DATA_OUT", "MESSAGEOUT", "MODBUS_M", "MODBUS_S", "MOMNTARY_B", "NV_LOG",
          "QL_INPUTS", "QUILLON"}},
        {"FENNIXRT", 6, {"FX_AIO_10C", "FX_BI_16C", "FX_BO_16C", "FX_RTD_8C", "FX_TC_8C", "RT_CAN_NTW"}},
        {"FX_RT_CHAN", 6, {"FX_AI", "FX_AO_420", "FX_BIN", "FX_BOUT", "FX_RTD", "FX_TC"}},
        {"PORT", 6, {"MOD232PORT", "MOD_PORT", "SIO232PORT", "SIO_PORT", "TCP_P", "UDP_P"}},
        {"TUNE", 5, {"A_TUNE", "B_TUNE", "I_TUNE", "S_TUNE", "T_TUNE"}},
        {"BOOLIN", 4, {"BI_ORV", "BOOL_IN", "FBUS_BI", "FBUS_ESTAT"}},
        {"BOOLOUT", 4, {"BOOL_OUT", "BO_ORV", "FBUS_BO", "FBUS_INITB"}},
        {"SIM", 4, {"ASIM_IN", "ASIM_OUT", "BSIM_IN", "BSIM_OUT"}},
        {"PROG", 3, {"C_FUNCTION", "MATLAB", "QXSPL"}},
        {"SERV", 3, {"QSERV_HDR", "QUICKCONF", "QUICKSERV"}},
        {"DIST_IO", 2, {"CO_MZL", "FBUS_M"}},
        {"HARDWARE", 2, {"MODFLT_ORV", "RTC"}},
        {"ANINOUT", 1, {"FBUS_AIO"}},
        {"CHASSIS", 1, {"ORVANT_II"}},
        {"SYSTEM", 1, {"SYS_INFO"}},
    };
    return lists;
}

std::vector<const template_rec*> chain() {
    std::vector<const template_rec*> v;
    for (const template_rec* t = g_template_library.first; t != nullptr && v.size() < 10000; t = t->next)
        v.push_back(t);
    return v;
}

// Calls fn for every template_field of a list, members of groups included (depth first).
template <typename Fn>
void walk_fields(const template_field* first, Fn&& fn, int depth = 0) {
    for (const template_field* f = first; f != nullptr; f = f->next) {
        fn(f, depth);
        if (f->kind == 1) walk_fields(f->first_member, fn, depth + 1);
    }
}

const template_field* top_field_named(const template_rec* t, const char* name) {
    for (const template_field* f = t->first_field; f != nullptr; f = f->next)
        if (std::strcmp(f->name, name) == 0) return f;
    return nullptr;
}

std::vector<std::string> value_texts(const template_field* f) {
    std::vector<std::string> v;
    for (const template_value* x = f->values; x != nullptr; x = x->next) v.push_back(x->text);
    return v;
}

// ------------------------------------------------------------ the chain

TEST(TemplateLibrary, VersionIsOnePointZero) { EXPECT_EQ(g_template_library.version, 1.0); }

TEST(TemplateLibrary, Has303TemplatesInTheChain) {
    EXPECT_EQ(g_template_count, 303);
    EXPECT_EQ(static_cast<int>(chain().size()), g_template_count);
}

TEST(TemplateLibrary, ChainIsInAscendingByteWiseOrder) {
    std::vector<const template_rec*> c = chain();
    for (size_t i = 1; i < c.size(); ++i)
        EXPECT_LT(std::strcmp(c[i - 1]->name, c[i]->name), 0) << c[i - 1]->name << " before " << c[i]->name;
}

TEST(TemplateLibrary, ChainStartsWithAbsoluteAndEndsWithZminus1I) {
    std::vector<const template_rec*> c = chain();
    ASSERT_FALSE(c.empty());
    EXPECT_STREQ(c.front()->name, "ABSOLUTE");
    EXPECT_STREQ(c.back()->name, "ZMINUS1_I");
    EXPECT_EQ(c.back()->next, nullptr);
}

TEST(TemplateLibrary, EveryListedNameIsATemplateOfItsCategory) {
    int total = 0;
    for (const category_list& cl : expected_categories()) {
        EXPECT_EQ(static_cast<int>(cl.names.size()), cl.count) << cl.category;
        total += cl.count;
        for (const std::string& n : cl.names) {
            const template_rec* t = find_template(g_template_library.first, n.c_str());
            if (t == nullptr) {
                ADD_FAILURE() << "missing template " << n << " (" << cl.category << ")";
                continue;
            }
            EXPECT_STREQ(t->category, cl.category) << n;
        }
    }
    EXPECT_EQ(total, 303);
}

TEST(TemplateLibrary, CategoryCountsAreTheListedOnes) {
    std::map<std::string, int> counts;
    for (const template_rec* t : chain()) counts[t->category]++;
    std::map<std::string, int> expected;
    for (const category_list& cl : expected_categories()) expected[cl.category] = cl.count;
    EXPECT_EQ(counts.size(), 23u);
    for (const auto& [cat, n] : expected) EXPECT_EQ(counts[cat], n) << cat;
    for (const auto& [cat, n] : counts) EXPECT_TRUE(expected.count(cat)) << "unknown category " << cat;
}

TEST(TemplateLibrary, EveryTemplateHasADescriptionAndFields) {
    for (const template_rec* t : chain()) {
        EXPECT_NE(t->description, nullptr);
        if (t->description != nullptr) {
            EXPECT_STRNE(t->description, "") << t->name;
        }
        EXPECT_GT(template_element_count(t), 0) << t->name;
    }
}

// ------------------------------------------------------------ lookup

TEST(FindTemplate, FindsExactNames) {
    const template_rec* t = find_template(g_template_library.first, "ABSOLUTE");
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name, "ABSOLUTE");
    for (const template_rec* x : chain()) EXPECT_EQ(find_template(g_template_library.first, x->name), x);
}

TEST(FindTemplate, IsCaseSensitive) {
    EXPECT_EQ(find_template(g_template_library.first, "absolute"), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "Absolute"), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "pid_2"), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "sys_info"), nullptr);
}

TEST(FindTemplate, UnknownNamesAndPrefixesGiveNull) {
    EXPECT_EQ(find_template(g_template_library.first, ""), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "ABSOLUTE "), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "ABSOLUT"), nullptr);
    EXPECT_EQ(find_template(g_template_library.first, "NO_SUCH_BLOCK"), nullptr);
    EXPECT_EQ(find_template(nullptr, "ABSOLUTE"), nullptr);
}

// ------------------------------------------------------------ field-array rule

// A hand-made template: help, RATEGRP, help, IN, group(help, A_, group(B_), help), OUT, help.
struct hand_made {
    template_value v_a{"A", nullptr};
    template_field f[11] = {};
    template_rec rec{};

    hand_made() {
        auto plain = [&](int i, const char* name, const char* dir) {
            f[i].name = name;
            f[i].description = "";
            f[i].direction = dir;
            f[i].flags = "";
            f[i].values = dir[0] ? &v_a : nullptr;
            f[i].default_value = "";
            f[i].range = "";
            f[i].mark = "";
        };
        plain(0, "", "");
        plain(1, "RATEGRP", ":");
        plain(2, "", "");
        plain(3, "IN", "<");
        plain(4, "RPT", "");
        f[4].kind = 1;
        plain(5, "OUT", ">");
        plain(6, "", "");
        // members of RPT: help, A_, RPTin (nested), help
        plain(7, "", "");
        plain(8, "A_", "<");
        plain(9, "RPTin", "");
        f[9].kind = 1;
        plain(10, "B_", ">");
        auto link = [&](std::initializer_list<int> idx) {
            std::vector<int> v(idx);
            for (size_t k = 0; k < v.size(); ++k) {
                f[v[k]].prev = k ? &f[v[k - 1]] : nullptr;
                f[v[k]].next = k + 1 < v.size() ? &f[v[k + 1]] : nullptr;
            }
        };
        link({0, 1, 2, 3, 4, 5, 6});
        link({7, 8, 9});
        link({10});
        f[4].first_member = &f[7];
        f[9].first_member = &f[10];
        rec.name = "HAND";
        rec.category = "MATH";
        rec.description = "hand made";
        rec.first_field = &f[0];
    }
};

TEST(FieldArrayRule, HelpLinesGiveNoElementGroupsGiveOne) {
    hand_made h;
    EXPECT_FALSE(template_field_is_element(&h.f[0]));
    EXPECT_TRUE(template_field_is_element(&h.f[1]));
    EXPECT_TRUE(template_field_is_element(&h.f[4]));
    EXPECT_EQ(template_element_count(&h.rec), 4);
    EXPECT_EQ(template_element(&h.rec, 0), &h.f[1]);
    EXPECT_EQ(template_element(&h.rec, 1), &h.f[3]);
    EXPECT_EQ(template_element(&h.rec, 2), &h.f[4]);
    EXPECT_EQ(template_element(&h.rec, 3), &h.f[5]);
    EXPECT_EQ(template_element(&h.rec, 4), nullptr);
    EXPECT_EQ(template_element(&h.rec, -1), nullptr);
}

TEST(FieldArrayRule, NestedGroupIsOneElementOfItsOuterGroup) {
    hand_made h;
    EXPECT_EQ(field_list_element_count(h.f[4].first_member), 2);
    EXPECT_EQ(field_list_element(h.f[4].first_member, 0), &h.f[8]);
    EXPECT_EQ(field_list_element(h.f[4].first_member, 1), &h.f[9]);
    EXPECT_EQ(field_list_element_count(h.f[9].first_member), 1);
}

TEST(FieldArrayRule, AiMpuEngStartsWithHelpLinesAndElementZeroIsRategrp) {
    const template_rec* t = find_template(g_template_library.first, "AI_MPU_ENG");
    ASSERT_NE(t, nullptr);
    int help = 0;
    const template_field* f = t->first_field;
    for (; f != nullptr && f->kind == 0 && f->direction[0] == '\0'; f = f->next) ++help;
    EXPECT_EQ(help, 6);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(f->name, "RATEGRP");
    const template_field* e0 = template_element(t, 0);
    ASSERT_NE(e0, nullptr);
    EXPECT_EQ(e0, f);
    EXPECT_STREQ(e0->name, "RATEGRP");
    EXPECT_STRNE(e0->direction, "");
}

TEST(FieldArrayRule, ModbusMHasANestedGroupInsideOneOuterElement) {
    const template_rec* t = find_template(g_template_library.first, "MODBUS_M");
    ASSERT_NE(t, nullptr);
    bool nested = false;
    for (int i = 0; i < template_element_count(t); ++i) {
        const template_field* e = template_element(t, i);
        if (e->kind != 1) continue;
        for (const template_field* m = e->first_member; m != nullptr; m = m->next)
            if (m->kind == 1) nested = true;
    }
    EXPECT_TRUE(nested);
}

TEST(FieldArrayRule, NestedGroupsOnlyInTheFourTemplatesThatHaveThem) {
    const std::set<std::string> allowed = {"ANALOGLIST", "CURVE_2D_S", "LOGICLIST", "MODBUS_M"};
    std::set<std::string> found;
    for (const template_rec* t : chain())
        walk_fields(t->first_field, [&](const template_field* f, int depth) {
            if (f->kind == 1 && depth > 0) found.insert(t->name);
        });
    for (const std::string& n : found) EXPECT_TRUE(allowed.count(n)) << n << " has a nested group";
    EXPECT_EQ(found, allowed);
}

// ------------------------------------------------------------ conventions

TEST(Conventions, LinksAndKindsAreConsistent) {
    static const std::set<std::string> dirs = {"", ":", "<", ">", "=", ":=", "<="};
    for (const template_rec* t : chain()) {
        std::vector<const template_field*> lists = {t->first_field};
        while (!lists.empty()) {
            const template_field* first = lists.back();
            lists.pop_back();
            EXPECT_TRUE(first == nullptr || first->prev == nullptr) << t->name;
            for (const template_field* f = first; f != nullptr; f = f->next) {
                if (f->next != nullptr) {
                    EXPECT_EQ(f->next->prev, f) << t->name << "." << f->name;
                }
                EXPECT_TRUE(f->kind == 0 || f->kind == 1) << t->name << "." << f->name;
                EXPECT_TRUE(dirs.count(f->direction)) << t->name << "." << f->name;
                if (f->kind == 1) {
                    EXPECT_NE(f->first_member, nullptr) << t->name << "." << f->name;
                    EXPECT_GT(field_list_element_count(f->first_member), 0) << t->name << "." << f->name;
                    EXPECT_LE(f->min_count, f->max_count) << t->name << "." << f->name;
                    lists.push_back(f->first_member);
                } else {
                    EXPECT_EQ(f->first_member, nullptr) << t->name << "." << f->name;
                    EXPECT_EQ(f->min_count, 0) << t->name << "." << f->name;
                    EXPECT_EQ(f->max_count, 0) << t->name << "." << f->name;
                }
                if (f->kind == 0 && f->direction[0] != '\0') {
                    ASSERT_NE(f->values, nullptr) << t->name << "." << f->name;
                    EXPECT_NE(std::strchr("ABIUTCFSR\"%", f->values->text[0]), nullptr)
                        << t->name << "." << f->name << " type " << f->values->text;
                }
            }
        }
    }
}

TEST(Conventions, RategrpIsElementZeroParameterRequiredWithFlagR) {
    const std::vector<std::vector<std::string>> lists = {
        {"\"160\"", "\"80\"", "\"40\"", "\"20\"", "\"10\"", "\"5\""},
        {"\"160\"", "\"80\"", "\"40\"", "\"20\"", "\"10\""},
        {"\"160\"", "\"80\"", "\"40\"", "\"20\""},
        {"\"40\""},
        {"\"LL\""},
    };
    for (const template_rec* t : chain()) {
        const template_field* r = top_field_named(t, "RATEGRP");
        if (r == nullptr) continue;
        EXPECT_EQ(template_element(t, 0), r) << t->name << ": RATEGRP is not element 0";
        EXPECT_STREQ(r->direction, ":") << t->name;
        EXPECT_NE(std::strchr(r->flags, 'R'), nullptr) << t->name;
        EXPECT_STREQ(r->mark, "!") << t->name;
        std::vector<std::string> v = value_texts(r);
        EXPECT_NE(std::find(lists.begin(), lists.end(), v), lists.end()) << t->name << ": RATEGRP value list";
    }
}

TEST(Conventions, RategrpIn234TemplatesWithTheListedValueLists) {
    // 221 templates allow 160 to 5 ms, 7 allow 160 to 10, 2 allow 160 to 20,
    // 3 allow only 40 and 1 only LL; the other 69 have no RATEGRP.
    std::map<size_t, int> by_length;  // the lists differ in length
    int with = 0;
    std::vector<std::string> without;
    for (const template_rec* t : chain()) {
        const template_field* r = top_field_named(t, "RATEGRP");
        if (r == nullptr) {
            without.push_back(t->name);
            continue;
        }
        ++with;
        std::vector<std::string> v = value_texts(r);
        if (v.size() == 1 && v[0] == "\"LL\"")
            by_length[0]++;
        else
            by_length[v.size()]++;
    }
    EXPECT_EQ(with, 234);
    EXPECT_EQ(without.size(), 69u);
    EXPECT_EQ(by_length[6], 221);
    EXPECT_EQ(by_length[5], 7);
    EXPECT_EQ(by_length[4], 2);
    EXPECT_EQ(by_length[1], 3);
    EXPECT_EQ(by_length[0], 1);
}

TEST(Conventions, RepeatGroupFieldsAndTheirMembers) {
    // 153 repeat-group fields in 97 templates; 665 member fields (plain fields
    // with a direction inside a group, at any depth), 660 of them named with a
    // trailing underscore.
    int groups = 0, templates_with_groups = 0, members = 0, underscored = 0;
    for (const template_rec* t : chain()) {
        bool any = false;
        walk_fields(t->first_field, [&](const template_field* f, int depth) {
            if (f->kind == 1) {
                ++groups;
                any = true;
            } else if (depth > 0 && f->direction[0] != '\0') {
                ++members;
                size_t n = std::strlen(f->name);
                if (n > 0 && f->name[n - 1] == '_') ++underscored;
            }
        });
        if (any) ++templates_with_groups;
    }
    EXPECT_EQ(groups, 153);
    EXPECT_EQ(templates_with_groups, 97);
    EXPECT_EQ(members, 665);
    EXPECT_EQ(underscored, 660);
}

TEST(Conventions, IpAddressIsTheOneMainFieldThatIsAnInput) {
    std::vector<std::string> inputs;
    for (const template_rec* t : chain()) {
        const template_field* m = top_field_named(t, t->name);
        if (m != nullptr && std::strchr(m->direction, '<') != nullptr) inputs.push_back(t->name);
    }
    EXPECT_EQ(inputs, std::vector<std::string>{"IP_ADDRESS"});
}

TEST(Conventions, BEnableIsABooleanConnectableInputDefaultTrue) {
    for (const template_rec* t : chain()) {
        const template_field* b = top_field_named(t, "B_ENABLE");
        if (b == nullptr) continue;
        EXPECT_STREQ(b->direction, "<") << t->name;
        EXPECT_STREQ(b->flags, "NTCW") << t->name;
        ASSERT_NE(b->values, nullptr) << t->name;
        EXPECT_STREQ(b->values->text, "B") << t->name;
        EXPECT_STREQ(b->default_value, "TRUE") << t->name;
        EXPECT_STREQ(b->mark, "#") << t->name;
    }
}

TEST(Conventions, RepeatGroupsAreNamedRptAndHaveNoDirection) {
    for (const template_rec* t : chain())
        walk_fields(t->first_field, [&](const template_field* f, int) {
            if (f->kind != 1) return;
            EXPECT_EQ(std::strncmp(f->name, "RPT", 3), 0) << t->name << "." << f->name;
            EXPECT_STREQ(f->direction, "") << t->name << "." << f->name;
        });
}

TEST(Conventions, ChannelValuesNameTemplates) {
    for (const template_rec* t : chain())
        walk_fields(t->first_field, [&](const template_field* f, int) {
            for (const template_value* v = f->values; v != nullptr; v = v->next)
                if (v->text[0] == '%') {
                    EXPECT_NE(find_template(g_template_library.first, v->text + 1), nullptr)
                        << t->name << "." << f->name << " names " << v->text;
                }
        });
}

// ------------------------------------------------------------ the listing

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program and gives its exit code (-1 when it did not end by itself); its
// standard error goes to `errors` when that names a file.
int run(const std::vector<std::string>& args, const std::string& errors = "") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errors.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Listing, DocsTemplatesMdMatchesTheData) {
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(TPL_DATA_DIR))
        if (e.path().extension() == ".tpl") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    std::string out = std::string(TPL_SCRATCH_DIR) + "/listing_" + std::to_string(getpid()) + ".md";
    std::vector<std::string> args = {TPLGEN_PATH, "--listing", out};
    args.insert(args.end(), files.begin(), files.end());
    ASSERT_EQ(run(args), 0) << "tplgen --listing failed";
    std::string made = read_all(out);
    std::filesystem::remove(out);
    std::string committed = read_all(TPL_LISTING_PATH);
    EXPECT_TRUE(made == committed)
        << "docs/templates.md differs from the data; regenerate it with the target template-docs";
}

TEST(Listing, HeadingsFollowTheCompiledChain) {
    std::string text = read_all(TPL_LISTING_PATH);
    std::istringstream in(text);
    std::string line;
    std::vector<std::string> headings;
    while (std::getline(in, line))
        if (line.rfind("## ", 0) == 0 && line != "## How to read a template") headings.push_back(line);
    std::vector<const template_rec*> c = chain();
    ASSERT_EQ(headings.size(), c.size());
    for (size_t i = 0; i < c.size(); ++i)
        EXPECT_EQ(headings[i], std::string("## ") + c[i]->name + " (" + c[i]->category + ") " + c[i]->description);
}


// ------------------------------------------------------------ registry lines

std::string scratch_file(const std::string& name, const std::string& text) {
    const std::string path = std::string(TPL_SCRATCH_DIR) + "/" + name + "_" + std::to_string(getpid()) + ".tpl";
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The text of a scratch file, which is removed.
std::string take_file(const std::string& path) {
    std::string text = read_all(path);
    std::filesystem::remove(path);
    return text;
}

// What tplgen writes in `mode` for one data file; empty when it refuses the file.
std::string tplgen_output(const std::string& mode, const std::string& tpl) {
    const std::string out = std::string(TPL_SCRATCH_DIR) + "/out_" + std::to_string(getpid());
    std::filesystem::remove(out);
    if (run({TPLGEN_PATH, mode, out, tpl}) != 0) return "";
    return take_file(out);
}

const char* const k_registry_fixture =
    "template AAA MATH\n"
    "description First\n"
    "about What the block does.\n"
    "generator fam::gen_aaa both\n"
    "prepass walk_aaa rates 2\n"
    "field RATEGRP | Rate | : | R | \"160\" |  |  | !\n"
    "means What the field does.\n"
    "help a help line\n"
    "field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #\n"
    "means What the field does.\n"
    "enable\n"
    "end\n"
    "template BBB MATH\n"
    "description Second\n"
    "about What the block does.\n"
    "generator none unrated\n"
    "prepass walk_bbb rates 1\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "end\n"
    "template CCC MATH\n"
    "description Third\n"
    "about What the block does.\n"
    "prepass walk_ccc start 7\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "end\n"
    "template DDD MATH\n"
    "description Fourth\n"
    "about What the block does.\n"
    "generator gen_ddd\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "end\n";

TEST(RegistryLines, RowsFollowTheTemplatesAndThePrepassesTheirStageAndSequence) {
    const std::string tpl = scratch_file("registry", k_registry_fixture);
    EXPECT_EQ(tplgen_output("--generators", tpl),
              "// Generated by tplgen from the generator lines of coder/templates/data/*.tpl. Do not edit.\n"
              "    {\"AAA\", generator_of<fam::gen_aaa>, code_pass::both, 1},\n"
              "    {\"BBB\", nullptr, code_pass::unrated, -1},\n"
              "    {\"DDD\", generator_of<gen_ddd>, code_pass::groups, -1},\n");
    EXPECT_EQ(tplgen_output("--prepasses", tpl),
              "// Generated by tplgen from the prepass lines of coder/templates/data/*.tpl. Do not edit.\n"
              "    {\"CCC\", walk_ccc, prepass_stage::start},\n"
              "    {\"BBB\", walk_bbb, prepass_stage::rates},\n"
              "    {\"AAA\", walk_aaa, prepass_stage::rates},\n");
    // The registry lines change nothing else that tplgen writes.
    std::string plain = k_registry_fixture;
    for (const char* line : {"generator fam::gen_aaa both\n", "prepass walk_aaa rates 2\n", "enable\n",
                             "generator none unrated\n", "prepass walk_bbb rates 1\n", "prepass walk_ccc start 7\n",
                             "generator gen_ddd\n"})
        plain.erase(plain.find(line), std::strlen(line));
    const std::string bare = scratch_file("bare", plain);
    for (const char* mode : {"--tables", "--fields", "--listing"}) {
        const std::string with = tplgen_output(mode, tpl);
        EXPECT_FALSE(with.empty()) << mode;
        EXPECT_EQ(with, tplgen_output(mode, bare)) << mode;
    }
    std::filesystem::remove(tpl);
    std::filesystem::remove(bare);
}

// tplgen refuses the data file `text`: --check fails, `mode` writes nothing.
void expect_refused(const char* what, const std::string& text, const char* mode) {
    const std::string tpl = scratch_file("bad", text);
    EXPECT_EQ(run({TPLGEN_PATH, "--check", tpl}), 1) << what;
    EXPECT_EQ(tplgen_output(mode, tpl), "") << what;
    std::filesystem::remove(tpl);
}

TEST(RegistryLines, MalformedLinesAreRefused) {
    const std::string head = "template AAA MATH\ndescription First\n";
    const std::string fields = "field B_ENABLE | Block Enable | < | NTCW | B | TRUE |  | #\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unknown pass", head + "generator gen_a sometimes\n" + fields + "end\n"},
        {"two generator lines", head + "generator gen_a\ngenerator gen_b\n" + fields + "end\n"},
        {"no function", head + "generator\n" + fields + "end\n"},
        {"bad function name", head + "generator gen-a\n" + fields + "end\n"},
        {"enable without generator", head + "enable\n" + fields + "end\n"},
        {"enable on no code", head + "generator none\nenable\n" + fields + "end\n"},
        {"enable without B_ENABLE", head + "generator gen_a\nenable\nfield X | x | < | NT | A | 0.0 |  | #\nend\n"},
        {"unknown stage", head + "prepass walk_a later 1\n" + fields + "end\n"},
        {"no sequence number", head + "prepass walk_a rates\n" + fields + "end\n"},
        {"sequence number repeated in a stage",
         head + "prepass walk_a rates 1\n" + fields + "end\ntemplate BBB MATH\ndescription B\nprepass walk_b rates 1\n" +
             fields + "end\n"},
        {"inside a group", head + "group RPT | r |  |  |  |  |  | # | 1 | 2\ngenerator gen_a\n" + fields +
                               "endgroup\nend\n"},
        {"outside a template", "generator gen_a\n" + head + fields + "end\n"},
    };
    for (const auto& c : cases) expect_refused(c.what, c.text, "--generators");
    // The same sequence number in two stages is no clash.
    const std::string ok = scratch_file("ok", head + "prepass walk_a rates 1\n" + fields +
                                                  "end\ntemplate BBB MATH\ndescription B\nprepass walk_b start 1\n" +
                                                  fields + "end\n");
    EXPECT_EQ(run({TPLGEN_PATH, "--check", ok}), 0);
    std::filesystem::remove(ok);
}
// ------------------------------------------------------------ type property lines

// What tplgen --check prints on standard error for one data file, and its exit code.
std::string tplgen_errors(const std::string& tpl, int& code) {
    const std::string err = std::string(TPL_SCRATCH_DIR) + "/err_" + std::to_string(getpid());
    code = run({TPLGEN_PATH, "--check", tpl}, err);
    return take_file(err);
}

const char* const k_props_fixture =
    "template AAA MATH\n"
    "description First\n"
    "about What the block does.\n"
    "state HYSTER\n"
    "field RATEGRP | Rate | : | R | \"160\" |  |  | !\n"
    "means What the field does.\n"
    "help a help line\n"
    "field IN | In | < | NTCW | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "field HYSTER | Hysteresis | < | NTCW | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "order can_read\n"
    "end\n"
    "template BBB MATH\n"
    "description Second\n"
    "about What the block does.\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "end\n"
    "template CCC MATH\n"
    "description Third\n"
    "about What the block does.\n"
    "group RPT | r |  |  |  |  |  | # | 1 | 9\n"
    "means What the field does.\n"
    "  field MW_R_ | m | > |  | A |  |  | #\n"
    "endgroup\n"
    "field OUT | o | > |  | A |  |  | #\n"
    "means What the field does.\n"
    "memory_words MW_R_\n"
    "tune limits\n"
    "unordered_output OUT\n"
    "lock_default SECRET\n"
    "end\n";

TEST(TypePropertyLines, BecomeThePropsRowsOfTheirTemplates) {
    const std::string tpl = scratch_file("props", k_props_fixture);
    const std::string tables = tplgen_output("--tables", tpl);
    // AAA's HYSTER is element 2 (the help line is no element); BBB has no row.
    EXPECT_NE(tables.find("const char* const k_names_0[] = {\"MW_R_\", nullptr};\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find("const template_props k_props[2] = {\n"
                          "    {.state = true, .state_field = 2, .order = type_order::can_read},  // AAA\n"
                          "    {.memory_words = k_names_0, .tune = true, .tune_limits = true, "
                          ".unordered_output = \"OUT\", .lock_default = \"SECRET\"},  // CCC\n"
                          "};\n"),
              std::string::npos)
        << tables;
    EXPECT_NE(tables.find("&k_templates[1], &k_props[0]},\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find("\"Second\", &k_fields[4], &k_templates[2]},\n"), std::string::npos) << tables;
    EXPECT_NE(tables.find(", nullptr, &k_props[1]},\n"), std::string::npos) << tables;
    // The property lines change nothing else that tplgen writes.
    std::string plain = k_props_fixture;
    for (const char* line : {"state HYSTER\n", "order can_read\n", "memory_words MW_R_\n", "tune limits\n",
                             "unordered_output OUT\n", "lock_default SECRET\n"})
        plain.erase(plain.find(line), std::strlen(line));
    const std::string bare = scratch_file("props_bare", plain);
    for (const char* mode : {"--fields", "--listing", "--generators", "--prepasses"})
        EXPECT_EQ(tplgen_output(mode, tpl), tplgen_output(mode, bare)) << mode;
    EXPECT_EQ(tplgen_output("--tables", bare).find("k_props"), std::string::npos);
    std::filesystem::remove(tpl);
    std::filesystem::remove(bare);
}

// ------------------------------------------------------------ parent lines

const char* const k_child_fixture =
    "template AAA MATH\n"
    "description First parent\n"
    "about What the block does.\n"
    "field X | x | : |  | I | 0 |  | #\n"
    "means What the field does.\n"
    "help a help line\n"
    "field Y | y | : |  | %CCC |  |  | #\n"
    "means What the field does.\n"
    "field Z | z | : |  | %CCC,%DDD |  |  | #\n"
    "means What the field does.\n"
    "end\n"
    "template BBB MATH\n"
    "description Second parent\n"
    "about What the block does.\n"
    "field X | x | : |  | I | 0 |  | #\n"
    "means What the field does.\n"
    "end\n"
    "template CCC MATH\n"
    "description A child of both\n"
    "about What the block does.\n"
    "parent BBB fam::write_c none\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "parent AAA write_c sim_c Y..Z\n"
    "end\n"
    "template DDD MATH\n"
    "description A child modelled only\n"
    "about What the block does.\n"
    "parent AAA none sim::d Z\n"
    "field X | x | < | NT | A | 0.0 |  | #\n"
    "means What the field does.\n"
    "end\n";

TEST(ParentLines, RowsFollowParentThenTypeWithTheFieldsPositions) {
    const std::string tpl = scratch_file("children", k_child_fixture);
    EXPECT_EQ(tplgen_output("--children", tpl),
              "// Generated by tplgen from the parent lines of coder/templates/data/*.tpl. Do not edit.\n"
              "    {\"CCC\", \"AAA\", child_fn_of<write_c>(), child_fn_of<sim_c>(), 1, 2},\n"
              "    {\"DDD\", \"AAA\", child_fn{}, child_fn_of<sim::d>(), 2, 2},\n"
              "    {\"CCC\", \"BBB\", child_fn_of<fam::write_c>(), child_fn{}, -1, -1},\n");
    // The parent lines change nothing else that tplgen writes.
    std::string plain = k_child_fixture;
    for (const char* line : {"parent BBB fam::write_c none\n", "parent AAA write_c sim_c Y..Z\n", "parent AAA none sim::d Z\n"})
        plain.erase(plain.find(line), std::strlen(line));
    const std::string bare = scratch_file("bare_children", plain);
    for (const char* mode : {"--tables", "--fields", "--listing", "--generators"}) {
        const std::string with = tplgen_output(mode, tpl);
        EXPECT_FALSE(with.empty()) << mode;
        EXPECT_EQ(with, tplgen_output(mode, bare)) << mode;
    }
    std::filesystem::remove(tpl);
    std::filesystem::remove(bare);
}

TEST(TypePropertyLines, MalformedOrRepeatedLinesAreRefusedWithTheirLine) {
    const std::string head = "template AAA MATH\ndescription First\n";                      // lines 1-2
    const std::string fields = "field X | x | < | NT | A | 0.0 |  | #\nfield Y | y | > |  | A |  |  | #\n";  // 3-4
    const std::string choice = "field C | c | : |  | \"LOW\",\"HIGH\" |  |  | #\n";                          // 3
    const struct {
        const char* what;
        std::string text;
        int line;
    } cases[] = {
        {"text after a bare keyword", head + fields + "string_tunable yes\nend\n", 5},
        {"an unknown order", head + fields + "order late\nend\n", 5},
        {"an order without its word", head + fields + "order\nend\n", 5},
        {"two words of a choice", head + fields + "platform calvex orvant_ii\nend\n", 5},
        {"an unknown tune word", head + fields + "tune numbers\nend\n", 5},
        {"two fields on a state line", head + fields + "state X Y\nend\n", 5},
        {"a state line naming no field", head + fields + "state Z\nend\n", 5},
        {"an unordered output that is an input", head + fields + "unordered_output X\nend\n", 5},
        {"unordered_output without its field", head + fields + "unordered_output\nend\n", 5},
        {"memory words naming an input", head + fields + "memory_words Y X\nend\n", 5},
        {"memory words naming nothing", head + fields + "memory_words\nend\n", 5},
        {"lock_default without its word", head + fields + "lock_default\nend\n", 5},
        {"a repeated line", head + "state\n" + fields + "state\nend\n", 6},
        {"a repeated line with other words", head + "order delay\n" + fields + "order can_read\nend\n", 6},
        {"inside a group", head + "group RPT | r |  |  |  |  |  | # | 1 | 2\nstate\n" + fields + "endgroup\nend\n", 4},
        {"outside a template", "manager_ee\n" + head + fields + "end\n", 1},
        {"takes without a kind", head + fields + "takes X\nend\n", 5},
        {"takes of an unknown kind", head + fields + "takes X words A\nend\n", 5},
        {"takes names without a name", head + fields + "takes X names\nend\n", 5},
        {"takes names of a field that is none", head + fields + "takes Z names A\nend\n", 5},
        {"takes names of an output", head + fields + "takes Y names A\nend\n", 5},
        {"takes a choice kind of a number field", head + fields + "takes X unquoted\nend\n", 5},
        {"takes quoted of a choice field", head + choice + "takes C quoted\nend\n", 4},
        {"takes quoted_number of a real field", head + fields + "takes X quoted_number 1 9\nend\n", 5},
        {"takes names of a choice field", head + choice + "takes C names A\nend\n", 4},
        {"takes choices without their quotes", head + choice + "takes C choices LOW\nend\n", 4},
        {"takes unquoted with a word", head + choice + "takes C unquoted yes\nend\n", 4},
        {"takes quoted_number with bounds reversed", head + choice + "takes C quoted_number 9 1\nend\n", 4},
        {"takes one field and kind twice", head + choice + "takes C any_case\ntakes C any_case\nend\n", 5},
    };
    for (const auto& c : cases) {
        const std::string tpl = scratch_file("bad_props", c.text);
        int code = 0;
        const std::string errors = tplgen_errors(tpl, code);
        EXPECT_EQ(code, 1) << c.what;
        EXPECT_NE(errors.find(tpl + ":" + std::to_string(c.line) + ": "), std::string::npos) << c.what << "\n"
                                                                                          << errors;
        EXPECT_EQ(tplgen_output("--tables", tpl), "") << c.what;
        std::filesystem::remove(tpl);
    }
    // Every line of the format at once, each with a word it takes, is accepted.
    const std::string ok = scratch_file(
        "ok_props", head + fields +
                        "state X\nstring_tunable\nmemory_words Y\nmanager_ee\ntune\nunnumbered\norder node_output\n"
                        "unordered_output Y\nplain_cname\nplatform multi_cpu_log\nheader loadshare\nbinding\n"
                        "lock_default W\ntakes X names ON_DEVICE\ntakes X storage mr_i\ntakes X quoted\n" + choice +
                        "takes C choices \"MID\"\ntakes C unquoted\ntakes C any_case\ntakes C quoted_number 1 9\n"
                        "end\n");
    int code = 0;
    EXPECT_EQ(tplgen_errors(ok, code), "");
    EXPECT_EQ(code, 0);
    std::filesystem::remove(ok);
}

TEST(TypePropertyLines, RecordsWithoutLinesHaveTheDefaults) {
    for (const template_rec* t : {static_cast<const template_rec*>(nullptr), find_template(g_template_library.first, "ADD")}) {
        const template_props& p = template_properties(t);
        EXPECT_FALSE(p.state || p.string_tunable || p.manager_ee || p.tune || p.tune_limits || p.unnumbered ||
                     p.plain_cname || p.binding);
        EXPECT_EQ(p.state_field, -1);
        EXPECT_EQ(p.memory_words, nullptr);
        EXPECT_EQ(p.order, type_order::none);
        EXPECT_EQ(p.unordered_output, nullptr);
        EXPECT_EQ(p.platform, type_platform::none);
        EXPECT_EQ(p.header, type_header::none);
        EXPECT_EQ(p.lock_default, nullptr);
        EXPECT_EQ(p.takes, nullptr);
    }
    // A state line that names a field points at that field's element in the compiled library.
    for (const char* type : {"A_COMPARE", "DEADBAND"}) {
        const template_rec* t = find_template(g_template_library.first, type);
        ASSERT_NE(t, nullptr);
        const template_field* f = template_element(t, template_properties(t).state_field);
        ASSERT_NE(f, nullptr) << type;
        EXPECT_STREQ(f->name, "HYSTER") << type;
    }
}
TEST(TypePropertyLines, TakesLinesBecomeListsOfTheirTemplates) {
    const std::string tpl = scratch_file(
        "takes", "template AAA MATH\ndescription First\n"
                 "field X | x | < | NT | I | 0 |  | #\n"
                 "group RPT | r |  |  |  |  |  | # | 1 | 2\n"
                 "  field C_ | c | : |  | \"LOW\",\"HIGH\" |  |  | #\n"
                 "endgroup\n"
                 "takes X names ON_DEVICE REMOTE\ntakes C_ choices \"MID\"\ntakes C_ quoted_number 1 100\n"
                 "takes C_ unquoted\nend\n");
    const std::string tables = tplgen_output("--tables", tpl);
    EXPECT_NE(tables.find("const char* const k_names_1[] = {\"ON_DEVICE\", \"REMOTE\", nullptr};\n"
                          "const char* const k_names_2[] = {\"\\\"MID\\\"\", nullptr};\n"
                          "const template_take k_takes_0[] = {{\"X\", take_kind::names, k_names_1, 0, 0}, "
                          "{\"C_\", take_kind::choices, k_names_2, 0, 0}, "
                          "{\"C_\", take_kind::quoted_number, nullptr, 1, 100}, "
                          "{\"C_\", take_kind::unquoted, nullptr, 0, 0}, {}};\n"),
              std::string::npos)
        << tables;
    EXPECT_NE(tables.find("    {.takes = k_takes_0},  // AAA\n"), std::string::npos) << tables;
    std::filesystem::remove(tpl);
}

// The rows of the table of docs/cdr-format.md whose heading line is `heading`.
std::vector<std::string> cdr_format_table(const std::string& heading) {
    std::istringstream in(read_all(CDR_FORMAT_PATH));
    std::vector<std::string> rows;
    bool in_table = false;
    for (std::string line; std::getline(in, line);) {
        if (line == heading) {
            in_table = true;
            std::getline(in, line);  // the |---| line
            continue;
        }
        if (in_table && line.rfind("| ", 0) != 0) break;
        if (in_table) rows.push_back(line);
    }
    return rows;
}

// The table of takes lines in docs/cdr-format.md ("| template | field | takes |") lists
// every takes line of the library, in the order of the chain and of each record.
TEST(TypePropertyLines, DocsCdrFormatListsEveryTakesLine) {
    static const char* const kinds[] = {"names",    "storage",  "quoted_number", "choices",
                                        "unquoted", "any_case", "quoted"};
    std::vector<std::string> made;
    for (const template_rec* t = g_template_library.first; t != nullptr; t = t->next)
        for (const template_take* k = template_properties(t).takes; k != nullptr && k->field != nullptr; ++k) {
            std::string row = std::string("| ") + t->name + " | " + k->field + " | " + kinds[static_cast<int>(k->kind)];
            if (k->kind == take_kind::quoted_number) row += " " + std::to_string(k->lo) + " " + std::to_string(k->hi);
            for (const char* const* w = k->words; w != nullptr && *w != nullptr; ++w) row += std::string(" ") + *w;
            made.push_back(row + " |");
        }
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(cdr_format_table("| template | field | takes |"), made)
        << "the takes table of docs/cdr-format.md differs from the template data";
}

// The rate-group table of docs/cdr-format.md ("| rate groups | templates |") gives, for
// each list of RATEGRP choices in the library, the templates that have it: the list of
// most templates as "the other N templates with a RATEGRP field", the others by name;
// longer lists first. The page's counts of templates with and without the field agree.
TEST(Docs, CdrFormatListsTheRateGroupsOfEveryTemplate) {
    std::map<std::string, std::vector<std::string>> by_list;
    int with = 0, without = 0;
    for (const template_rec* t = g_template_library.first; t != nullptr; t = t->next) {
        const template_field* rg = nullptr;
        for (const template_field* f = t->first_field; f != nullptr && rg == nullptr; f = f->next)
            if (f->kind == 0 && std::strcmp(f->name, "RATEGRP") == 0) rg = f;
        if (rg == nullptr) {
            ++without;
            continue;
        }
        ++with;
        std::string list;
        for (const template_value* v = rg->values; v != nullptr; v = v->next) list += (list.empty() ? "" : " ") + std::string(v->text);
        by_list[list].push_back(t->name);
    }
    ASSERT_FALSE(by_list.empty());
    std::vector<std::pair<std::string, std::vector<std::string>>> lists(by_list.begin(), by_list.end());
    std::stable_sort(lists.begin(), lists.end(), [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    size_t most = 0;
    for (size_t i = 1; i < lists.size(); ++i)
        if (lists[i].second.size() > lists[most].second.size()) most = i;
    std::vector<std::string> made;
    for (size_t i = 0; i < lists.size(); ++i) {
        std::vector<std::string> names = lists[i].second;
        std::sort(names.begin(), names.end());
        std::string templates;
        if (i == most) {
            templates = "the other " + std::to_string(names.size()) + " templates with a RATEGRP field";
        } else {
            for (const std::string& n : names) templates += (templates.empty() ? "" : " ") + n;
        }
        made.push_back("| " + lists[i].first + " | " + templates + " |");
    }
    EXPECT_EQ(cdr_format_table("| rate groups | templates |"), made)
        << "the rate-group table of docs/cdr-format.md differs from the template data";
    const std::string page = read_all(CDR_FORMAT_PATH);
    EXPECT_NE(page.find("first value line of the " + std::to_string(with) + " templates that have it"),
              std::string::npos);
    EXPECT_NE(page.find("The other " + std::to_string(without) + " templates have no RATEGRP field"), std::string::npos);
}


TEST(ParentLines, MalformedRepeatedOrUnknownAreRefused) {
    const std::string parent = "template AAA MATH\ndescription P\nfield X | x | : |  | I | 0 |  | #\n"
                               "field Y | y | : |  | I | 0 |  | #\nend\n";
    const std::string head = parent + "template BBB MATH\ndescription C\n";
    const std::string fields = "field V | v | < | NT | A | 0.0 |  | #\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"no model column", head + "parent AAA write_b\n" + fields + "end\n"},
        {"too many words", head + "parent AAA write_b none X Y\n" + fields + "end\n"},
        {"neither writer nor model", head + "parent AAA none none\n" + fields + "end\n"},
        {"bad function name", head + "parent AAA write-b none\n" + fields + "end\n"},
        {"bad parent name", head + "parent A-A write_b none\n" + fields + "end\n"},
        {"second line for one parent", head + "parent AAA write_b none\nparent AAA none sim_b\n" + fields + "end\n"},
        {"parent that is no template", head + "parent ZZZ write_b none\n" + fields + "end\n"},
        {"field the parent lacks", head + "parent AAA write_b none Q\n" + fields + "end\n"},
        {"range ending before it begins", head + "parent AAA write_b none Y..X\n" + fields + "end\n"},
        {"range without its end", head + "parent AAA write_b none X..\n" + fields + "end\n"},
        {"inside a group", head + "group RPT | r |  |  |  |  |  | # | 1 | 2\nparent AAA write_b none\n" + fields +
                               "endgroup\nend\n"},
        {"outside a template", "parent AAA write_b none\n" + head + fields + "end\n"},
    };
    for (const auto& c : cases) expect_refused(c.what, c.text, "--children");
    // One line per parent: a child of two parents is no repetition.
    const std::string ok = scratch_file("ok_parent", parent + "template BBB MATH\ndescription B\nfield X | x | : |  | I | 0 |  | #\nend\n"
                                                            "template CCC MATH\ndescription C\nparent AAA w none X..Y\n"
                                                            "parent BBB none m\n" + fields + "end\n");
    EXPECT_EQ(run({TPLGEN_PATH, "--check", ok}), 0);
    std::filesystem::remove(ok);
}
}  // namespace

// ------------------------------------------------------------ about and means lines

TEST(MeaningLines, TheListingGivesWhatABlockAndEachFieldDo) {
    const std::string tpl = scratch_file(
        "meanings",
        "template AAA MATH\ndescription First\nabout Adds two numbers.\n"
        "field IN | Input | < | NT | A | 0.0 |  | #\nmeans The first addend, in any unit.\n"
        "group RPT | Repeats |  |  |  |  |  | # | 1 | 2\nmeans One instance per extra addend.\n"
        "  field X_ | x | < | NT | A | 0.0 |  | #\n  # pos 1.0\n  means -\nendgroup\n"
        "field OUT | Output: the sum. | > |  | A |  |  | #\nmeans Output: the sum of all inputs.\nend\n");
    const std::string listing = tplgen_output("--listing", tpl);
    EXPECT_NE(listing.find("## AAA (MATH) First\n\nAdds two numbers.\n\n| pos | name |"), std::string::npos) << listing;
    EXPECT_NE(listing.find("| 0 | IN | < | A | 0.0 | NT |  | Input. The first addend, in any unit. |\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("| Repeats. One instance per extra addend. |\n"), std::string::npos) << listing;
    EXPECT_NE(listing.find("| 1.0 | X_ | < | A | 0.0 | NT |  | x. Not described. |\n"), std::string::npos) << listing;
    // A meaning that begins with the description is not preceded by it again.
    EXPECT_NE(listing.find("|  | Output: the sum of all inputs. |\n"), std::string::npos) << listing;
    // The lines change nothing coder itself is built from.
    std::string plain = "template AAA MATH\ndescription First\n"
                        "field IN | Input | < | NT | A | 0.0 |  | #\n"
                        "group RPT | Repeats |  |  |  |  |  | # | 1 | 2\n  field X_ | x | < | NT | A | 0.0 |  | #\n"
                        "endgroup\nfield OUT | Output: the sum. | > |  | A |  |  | #\nend\n";
    const std::string bare = scratch_file("meanings_bare", plain);
    for (const char* mode : {"--tables", "--fields", "--generators"})
        EXPECT_EQ(tplgen_output(mode, tpl), tplgen_output(mode, bare)) << mode;
    // ...but the listing refuses a record that does not say what it does.
    EXPECT_EQ(tplgen_output("--listing", bare), "");
    std::filesystem::remove(tpl);
    std::filesystem::remove(bare);
}

TEST(MeaningLines, MisplacedOrMissingLinesAreRefusedWithTheirLine) {
    const std::string head = "template AAA MATH\ndescription First\n";  // lines 1-2
    const std::string field = "field X | x | < | NT | A | 0.0 |  | #\n";  // line 3 or 4
    const struct {
        const char* what;
        std::string text;
        int line;
        const char* mode;
    } cases[] = {
        {"two about lines", head + "about One.\nabout Two.\n" + field + "means m\nend\n", 4, "--check"},
        {"an empty about line", head + "about\n" + field + "means m\nend\n", 3, "--check"},
        {"about inside a group",
         head + "group RPT | r |  |  |  |  |  | # | 1 | 2\nmeans g\nabout A.\n" + field + "means m\nendgroup\nend\n", 5,
         "--check"},
        {"means after the description", head + "means m\nabout A.\n" + field + "means m\nend\n", 3, "--check"},
        {"two means lines", head + "about A.\n" + field + "means m\nmeans n\nend\n", 6, "--check"},
        {"means after a help line", head + "about A.\n" + field + "means m\nhelp h\nmeans n\nend\n", 7, "--check"},
        {"means outside a template", "means m\n" + head + "about A.\n" + field + "means m\nend\n", 1, "--check"},
        {"a field without means", head + "about A.\n" + field + "end\n", 4, "--listing"},
        {"a template without about", head + field + "means m\nend\n", 1, "--listing"},
    };
    for (const auto& c : cases) {
        const std::string tpl = scratch_file("bad_meanings", c.text);
        const std::string err = std::string(TPL_SCRATCH_DIR) + "/err_" + std::to_string(getpid());
        const std::string out = std::string(TPL_SCRATCH_DIR) + "/out_" + std::to_string(getpid());
        std::vector<std::string> args = {TPLGEN_PATH, c.mode};
        if (std::string(c.mode) != "--check") args.push_back(out);
        args.push_back(tpl);
        EXPECT_EQ(run(args, err), 1) << c.what;
        const std::string errors = take_file(err);
        EXPECT_NE(errors.find(tpl + ":" + std::to_string(c.line) + ": "), std::string::npos) << c.what << "\n"
                                                                                          << errors;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what;
        std::filesystem::remove(tpl);
    }
}
