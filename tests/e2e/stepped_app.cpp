/*
 * Runs a CDR application through coder, then builds and runs a C driver that calls one rate
 * group's generated tasks and compares what it prints with the values expected after each pass.
 * Constructing a stepped_app writes the inputs and runs coder; check() then writes, builds and
 * runs the driver in that same work directory. Settings such as expr, aliases, head and init are
 * read while check() writes the driver, so they must be set before it. The add functions supply
 * blocks whose outputs such a driver can set or hold at NaN.
 */
#include "stepped_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>

#include "app_run.h"

// The set holds numbers, so task 10 comes after task 9 and not after task 1 as it would in text
// order; check() calls the tasks in this order.
std::vector<int> task_functions(const work_dir& dir, const std::string& group) {
    std::set<int> functions;
    const std::string head = "void _R" + group + "_TASK_";
    for (const std::string& f : dir.list()) {
        if (f.compare(0, 7, "tmp_blk") != 0) continue;
        const std::string text = dir.read(f);
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            const size_t digits = at + head.size();
            const size_t stop = text.find_first_not_of("0123456789", digits);
            // Only a definition's head line matches: a prototype has a semicolon after (void), and
            // a call has no (void).
            if (stop != std::string::npos && stop > digits && text.compare(stop, 7, "(void)\n") == 0)
                functions.insert(std::stoi(text.substr(digits, stop - digits)));
        }
    }
    return {functions.begin(), functions.end()};
}

std::string field_ref(const work_dir& dir, const std::string& name,
                      const std::map<std::string, std::string>& aliases) {
    std::string base = name, member;
    // The suffix comes off before the alias and symbol lookups and goes back on the result:
    // X.OUT.sec is looked up as X.OUT, and if that is stored in t[2] the result is t[2].sec.
    for (const std::string s : {".sec", ".Usec"})
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) {
            base = name.substr(0, name.size() - s.size());
            member = s;
        }
    const auto alias = aliases.find(base);
    if (alias != aliases.end()) base = alias->second;
    const std::string r = sym_ref(dir, "APP", base);
    // A field without storage records a failure here, yet the caller still gets a string, which
    // then holds just the suffix, if there is one.
    EXPECT_FALSE(r.empty()) << "no storage for " << base;
    return r + member;
}

// With a unit delay type the block feeds its own output back, so a value the driver assigns to
// that output survives the following passes.
std::string add_self_fed(cdr_app& app, const std::string& type, const std::string& name, int id,
                         const std::string& group) {
    app.block(type, name, id, {{"RATEGRP", "\"" + group + "\""}, {"FEEDBACK", name + "." + type}});
    return name + "." + type;
}

// The subtraction takes the same E_TO_X output twice, which gives 0 while that output is finite
// and NaN once it is infinite. Uses three block ids, starting at first_id.
nan_switch add_nan_switch(cdr_app& app, const std::string& prefix, int first_id, const std::string& group) {
    nan_switch n;
    n.settable = add_self_fed(app, "ZMINUS1", prefix + "X", first_id, group);
    const std::string rg = "\"" + group + "\"";
    app.block("E_TO_X", prefix + "E", first_id + 1, {{"RATEGRP", rg}, {"IN", n.settable}});
    app.block("SUBTRACT", prefix + "N", first_id + 2,
              {{"RATEGRP", rg}, {"IN_1", prefix + "E.E_TO_X"}, {"IN_2", prefix + "E.E_TO_X"}});
    n.output = prefix + "N.SUBTRACT";
    return n;
}

std::string add_nan(cdr_app& app, const std::string& prefix, int first_id, const std::string& group) {
    const std::string rg = "\"" + group + "\"";
    // e to the power 1000 is beyond the range of a float and of a double, so the difference below
    // is infinity minus infinity. Uses two block ids.
    app.block("E_TO_X", prefix + "E", first_id, {{"RATEGRP", rg}, {"IN", "1000.0"}});
    app.block("SUBTRACT", prefix + "N", first_id + 1,
              {{"RATEGRP", rg}, {"IN_1", prefix + "E.E_TO_X"}, {"IN_2", prefix + "E.E_TO_X"}});
    return prefix + "N.SUBTRACT";
}

std::string sources::add(const std::string& input, const char* type) {
    // Name and id share one counter, so SRC12 has id 12. Adding the same input again makes a new
    // block and replaces the entry in out_.
    const std::string name = "SRC" + std::to_string(next_id_);
    out_[input] = add_self_fed(app_, type, name, next_id_, group_);
    ++next_id_;
    return out_[input];
}

// The magnitude counts as at least 1, so values near zero keep a usable margin: with a fraction of
// 0.001, 200 allows 0.2 and 0.01 allows 0.001.
std::function<double(const std::string&, double)> relative(double fraction) {
    return [fraction](const std::string&, double value) { return fraction * std::max(1.0, std::fabs(value)); };
}

std::function<double(const std::string&, double)> absolute(double limit) {
    return [limit](const std::string&, double) { return limit; };
}

stepped_app::stepped_app(const cdr_app& app, std::string group, const std::vector<std::string>& env,
                         const std::string& answers, const std::map<std::string, std::string>& files)
    : group_(std::move(group)) {
    for (const auto& [name, content] : files) d_.write(name, content);
    d_.write("APP.CDR", app.text());
    // The result is only stored; check() asserts the exit code before it uses any generated file.
    run_ = run_coder({"APP", "AUTORUN"}, answers, d_, env);
}

std::string stepped_app::c_expr(const std::string& field) const {
    // A set expr replaces the whole lookup, aliases included.
    return expr ? expr(field) : field_ref(d_, field, aliases);
}

void stepped_app::check(const std::vector<pass>& passes) {
    ASSERT_EQ(run_.exit_code, 0) << run_.output;
    const std::vector<int> functions = task_functions(d_, group_);
    ASSERT_FALSE(functions.empty());
    if (numbered_from_one) {
        for (size_t k = 0; k < functions.size(); ++k) ASSERT_EQ(functions[k], static_cast<int>(k + 1));
    }
    const bool with_bits = std::any_of(passes.begin(), passes.end(), [](const pass& p) { return !p.bits.empty(); });
    std::ostringstream c;
    c << head;
    // Comparing the bit pattern lets a test check a NaN, which equals nothing, or tell -0 from 0.
    if (with_bits)
        c << "#include <string.h>\n"
             "static unsigned long bits(REAL r) { uint32_t u; memcpy(&u, &r, sizeof u); return u; }\n";
    c << "int main(void) {\n";
    if (init) c << "  init_blks();\n";
    auto call_tasks = [&](const char* indent) {
        for (int n : functions) c << indent << "_R" << group_ << "_TASK_" << n << "();\n";
    };
    for (size_t p = 0; p < passes.size(); ++p) {
        for (const auto& [field, value] : passes[p].set) c << "  " << c_expr(field) << " = " << value << ";\n";
        for (const auto& [field, value] : passes[p].write) {
            const std::string r = c_expr(field);
            // The value is assigned first, so it is already in place when special_case_tune gets
            // its address.
            c << "  " << r << " = " << value << ";\n  special_case_tune((ADDRESS)&" << r << ", 0);\n";
        }
        // Values are set once before the repeats and printed once after the last one.
        if (passes[p].repeat == 1) {
            call_tasks("  ");
        } else {
            c << "  { int k; for (k = 0; k < " << passes[p].repeat << "; ++k) {\n";
            call_tasks("    ");
            c << "  } }\n";
        }
        // Nine significant digits are enough to tell any two 32-bit floats apart.
        for (const auto& [field, value] : passes[p].expect)
            c << "  printf(\"" << p << " " << field << " %.9g\\n\", (double)" << c_expr(field) << ");\n";
        for (const auto& [field, value] : passes[p].text)
            c << "  printf(\"" << p << " " << field << " [%s]\\n\", " << c_expr(field) << ");\n";
        for (const auto& [field, value] : passes[p].bits)
            c << "  printf(\"" << p << " " << field << " %lu\\n\", bits(" << c_expr(field) << "));\n";
    }
    c << "  return 0;\n}\n";
    const app_build built = build_app(d_, c.str());
    ASSERT_TRUE(built.ok) << built.log;
    const run_result r = run_program(built.exe, {}, "", d_);
    ASSERT_EQ(r.exit_code, 0) << r.output;
    std::map<std::string, std::string> seen;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        // The key ends at the second blank, so "0 A.OUT [x y]" gives key "0 A.OUT" and value "[x
        // y]". A field belongs in only one of expect, text and bits per pass, because a later line
        // with the same key replaces the earlier one.
        const size_t a = line.find(' '), z = line.find(' ', a + 1);
        if (a != std::string::npos && z != std::string::npos) seen[line.substr(0, z)] = line.substr(z + 1);
    }
    for (size_t p = 0; p < passes.size(); ++p) {
        // What the driver printed for `field` after pass p, or nothing (a failure).
        auto got = [&](const std::string& field) -> const std::string* {
            const auto at = seen.find(std::to_string(p) + " " + field);
            EXPECT_NE(at, seen.end()) << "pass " << p << " " << field << " not printed\n" << r.output;
            return at == seen.end() ? nullptr : &at->second;
        };
        for (const auto& [field, value] : passes[p].expect) {
            if (const std::string* g = got(field)) {
                EXPECT_NEAR(std::stod(*g), value.v, tolerance(field, value.v)) << "pass " << p << " " << field;
            }
        }
        for (const auto& [field, value] : passes[p].text) {
            if (const std::string* g = got(field)) {
                // The brackets make an empty text or blanks at its ends show up in the comparison.
                EXPECT_EQ(*g, "[" + value + "]") << "pass " << p << " " << field;
            }
        }
        for (const auto& [field, value] : passes[p].bits) {
            if (const std::string* g = got(field)) {
                EXPECT_EQ(std::stoul(*g), value) << "pass " << p << " " << field;
            }
        }
    }
}
