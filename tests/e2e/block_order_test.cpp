// Whole runs whose result must not depend on how the application file is laid out: the
// order of its records, the number of its blocks, the way coder finds its blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cdr_builder.h"
#include "harness.h"

namespace {
const std::filesystem::path k_apps = std::filesystem::path(PROJECT_SOURCE_DIR) / "tests" / "apps";

std::string read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The text with the run's date and time taken out; everything else must match.
std::string without_run_time(const std::string& text) {
    static const std::regex stamp("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}");
    static const std::regex date("[A-Z][a-z]{2} [ 0-9]?[0-9], [0-9]{4}");
    static const std::regex time("[0-9]{2}:[0-9]{2}:[0-9]{2}");
    std::string s = std::regex_replace(text, stamp, "<stamp>");
    s = std::regex_replace(s, date, "<date>");
    return std::regex_replace(s, time, "<time>");
}

// The files of a run that hold generated text (no objects, no dependency lists, neither
// the module nor its digest).
std::vector<std::string> generated_files(const work_dir& d) {
    std::vector<std::string> out;
    for (const std::string& f : d.list()) {
        const std::filesystem::path p(f);
        const std::string ext = p.extension().string();
        if (f == "APP.CDR" || ext == ".o" || ext == ".d" || ext == ".out" || ext == ".sha256" ||
            std::filesystem::is_directory(d.file(f)))
            continue;
        out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A stored application of 123 blocks over six rate groups, in no order of names or IDs,
// with sub-blocks and a tune block after their owners: every file coder writes for it is
// compared with the files written before the block tree, the Block-ID list, the moves of
// the execution order and the constant table were given their indexes. A deliberate
// change of the generated text shows here too: then run coder on that APP.CDR with
// AUTORUN and RMS_DATE=GOLDEN, check the difference, and copy the files into expected/.
TEST(BlockOrder, StoredApplicationGivesTheStoredFiles) {
    work_dir d;
    d.write("APP.CDR", read_file(k_apps / "mixed_order" / "APP.CDR"));
    run_result r = run_coder({"APP", "AUTORUN", "RMS_DATE=GOLDEN"}, "", d);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::vector<std::string> expected;
    for (const auto& e : std::filesystem::directory_iterator(k_apps / "mixed_order" / "expected"))
        expected.push_back(e.path().filename().string());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(generated_files(d), expected);
    for (const std::string& f : expected)
        EXPECT_EQ(without_run_time(d.read(f)), without_run_time(read_file(k_apps / "mixed_order" / "expected" / f)))
            << f;
}

// The real constants are defined in the order the reader first met their values, which
// follows the records; each run of their definitions is taken in name order.
std::string constants_sorted(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    auto is_define = [](const std::string& l) { return l.rfind("#define RC", 0) == 0; };
    for (size_t i = 0; i < lines.size();) {
        size_t j = i;
        while (j < lines.size() && is_define(lines[j])) ++j;
        std::sort(lines.begin() + static_cast<long>(i), lines.begin() + static_cast<long>(j));
        i = j == i ? i + 1 : j;
    }
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The first line where two texts differ, for a short failure message.
std::string first_difference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool ha = static_cast<bool>(std::getline(ia, la));
        const bool hb = static_cast<bool>(std::getline(ib, lb));
        if (!ha && !hb) return "";
        if (!ha || !hb || la != lb) return "line " + std::to_string(n) + ": [" + la + "] vs [" + lb + "]";
    }
}

struct rec {
    const char* type;
    const char* name;
    std::map<std::string, std::string> values;
};

// Parents, sub-blocks two levels deep, a missing middle level (A.D of A.D.E), names that
// sort between a parent and its sub-blocks (P-X, A-X) and a tune block (SRC.IN); each
// value is read by a block of another rate group or by a sub-block's reader.
const std::vector<rec> k_family = {
    {"A_NAME", "SRC", {{"RATEGRP", "\"20\""}, {"IN", "*1.5"}}},
    {"A_TUNE", "SRC.IN", {{"LO_LIM", "-10.0"}, {"HI_LIM", "10.0"}}},
    {"A_NAME", "P", {{"RATEGRP", "\"20\""}, {"IN", "SRC.A_NAME"}}},
    {"A_NAME", "P-X", {{"RATEGRP", "\"20\""}, {"IN", "2.0"}}},
    {"A_NAME", "P.B", {{"RATEGRP", "\"20\""}, {"IN", "P.A_NAME"}}},
    {"A_NAME", "CONS", {{"RATEGRP", "\"40\""}, {"IN", "P.B.A_NAME"}}},
    {"A_NAME", "A", {{"RATEGRP", "\"10\""}, {"IN", "P-X.A_NAME"}}},
    {"A_NAME", "A-X", {{"RATEGRP", "\"10\""}, {"IN", "A.A_NAME"}}},
    {"A_NAME", "A.B", {{"RATEGRP", "\"10\""}, {"IN", "A.A_NAME"}}},
    {"A_NAME", "A.B.C", {{"RATEGRP", "\"10\""}, {"IN", "A.B.A_NAME"}}},
    {"A_NAME", "A.D.E", {{"RATEGRP", "\"10\""}, {"IN", "A.B.C.A_NAME"}}},
    {"A_NAME", "OUT", {{"RATEGRP", "\"160\""}, {"IN", "A.D.E.A_NAME"}}},
};

std::string family_app(const std::vector<size_t>& order) {
    cdr_app app;
    app.sys_info();
    for (size_t i : order) app.block(k_family[i].type, k_family[i].name, static_cast<int>(i) + 2, k_family[i].values);
    return app.text();
}

TEST(BlockOrder, EveryRecordOrderGivesTheSameFiles) {
    std::vector<size_t> written(k_family.size());
    for (size_t i = 0; i < written.size(); ++i) written[i] = i;
    std::vector<size_t> by_name = written;
    std::sort(by_name.begin(), by_name.end(),
              [](size_t a, size_t b) { return std::string(k_family[a].name) < k_family[b].name; });
    std::vector<std::vector<size_t>> orders = {by_name, std::vector<size_t>(by_name.rbegin(), by_name.rend()), written};
    std::mt19937 rng(2024);
    for (int i = 0; i < 2; ++i) {
        std::vector<size_t> o = written;
        std::shuffle(o.begin(), o.end(), rng);
        orders.push_back(o);
    }

    std::vector<std::pair<std::string, std::string>> first;  // file name, text
    for (size_t k = 0; k < orders.size(); ++k) {
        std::string listed;
        for (size_t i : orders[k]) listed += std::string(k_family[i].name) + " ";
        work_dir d;
        d.write("APP.CDR", family_app(orders[k]));
        run_result r = run_coder({"APP", "AUTORUN", "RMS_DATE=ORDER"}, "", d);
        ASSERT_EQ(r.exit_code, 0) << listed << "\n" << r.output;
        std::vector<std::pair<std::string, std::string>> files;
        for (const std::string& f : generated_files(d)) {
            std::string text = without_run_time(d.read(f));
            // A reference that lookup missed stays as its text in the C code.
            if (f.size() > 2 && f.compare(f.size() - 2, 2, ".c") == 0) {
                for (const char* ref : {"P.B.A_NAME", "A.B.A_NAME", "A.B.C.A_NAME", "A.D.E.A_NAME"})
                    EXPECT_EQ(text.find(std::string(ref) + ";"), std::string::npos) << f << " " << ref << " " << listed;
            }
            files.emplace_back(f, constants_sorted(text));
        }
        if (k == 0) {
            first = files;
            continue;
        }
        ASSERT_EQ(files.size(), first.size()) << listed;
        for (size_t i = 0; i < files.size(); ++i) {
            EXPECT_EQ(files[i].first, first[i].first) << listed;
            EXPECT_EQ(first_difference(files[i].second, first[i].second), "") << files[i].first << " after " << listed;
        }
    }
}
}  // namespace
