// docs/modbus.md, the page a control engineer lays out a slave block's register map
// from, stays true: its field tables name every field of the slave block's template,
// its worked example is the application tests/apps/modbus/MBMAP.CDR, and the example's
// mbpoll commands, run as the page gives them, print what the page shows
// (doc_page.h tells how the page's blocks are tagged and run).
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "doc_page.h"
#include "harness.h"
#include "template_lib.h"

namespace {

const doc_page k_page = {"docs/modbus.md", "modbus", "docs/services.md"};

TEST(ModbusPage, RecordsAreTheApplicationFiles) { check_page_records(k_page); }

// The names in the first column of each field table that follows a line
// "<!-- fields of TEMPLATE [GROUP] -->", by the words of that line.
std::vector<std::pair<std::string, std::vector<std::string>>> field_tables(const std::string& page) {
    static const std::regex marker(R"(<!-- fields of (\S+(?: \S+)?) -->)");
    static const std::regex name("`([A-Za-z0-9_]+)`");
    std::vector<std::pair<std::string, std::vector<std::string>>> out;
    std::istringstream in(file_text(std::string(PROJECT_SOURCE_DIR) + "/" + page));
    enum { outside, before_rows, in_rows } state = outside;
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_match(line, m, marker)) {
            out.push_back({m[1], {}});
            state = before_rows;
            continue;
        }
        const bool row = line.rfind("|", 0) == 0;
        if (state == before_rows && row) state = in_rows;
        if (state == in_rows && !row) state = outside;
        if (state != in_rows) continue;
        const std::string first = line.substr(1, line.find('|', 1) - 1);
        for (std::sregex_iterator it(first.begin(), first.end(), name), end; it != end; ++it)
            out.back().second.push_back((*it)[1]);
    }
    return out;
}

// The element names of a template's field list (a repeat group is one element).
std::vector<std::string> element_names(const template_field* first) {
    std::vector<std::string> names;
    for (const template_field* f = first; f != nullptr; f = f->next)
        if (template_field_is_element(f)) names.push_back(f->name);
    return names;
}

// Each field table names every field of the block, of its ports and of its four
// tables, once, and no field the template does not have.
TEST(ModbusPage, FieldTablesNameEveryFieldOfTheTemplate) {
    const auto tables = field_tables(k_page.page);
    std::vector<std::string> covered;
    for (const auto& t : tables) {
        SCOPED_TRACE(t.first);
        const std::string type = t.first.substr(0, t.first.find(' '));
        const template_rec* tpl = find_template(g_template_library.first, type.c_str());
        ASSERT_NE(tpl, nullptr);
        const template_field* list = tpl->first_field;
        if (t.first.find(' ') != std::string::npos) {
            const std::string group = t.first.substr(t.first.find(' ') + 1);
            while (list != nullptr && !(list->kind == 1 && group == list->name)) list = list->next;
            ASSERT_NE(list, nullptr) << "no group " << group;
            list = list->first_member;
        }
        std::vector<std::string> want = element_names(list), have = t.second;
        std::sort(want.begin(), want.end());
        std::sort(have.begin(), have.end());
        EXPECT_EQ(have, want);
        covered.push_back(t.first);
    }
    EXPECT_EQ(covered, (std::vector<std::string>{"MODBUS_S", "MODBUS_S RPTbw", "MODBUS_S RPTbr", "MODBUS_S RPTar",
                                                 "MODBUS_S RPTaw", "MODBUS_S RPTp"}));
}

// The worked example: each table read, the DEFAULT rows written, and the refusals of
// what lies outside the map or belongs to the application.
TEST(ModbusPage, LongSlaveRegisterMapAnswersMbpoll) { run_page_section(k_page, "MBMAP"); }

}  // namespace
