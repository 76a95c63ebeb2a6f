// What the generator tests share: the run state a generator reads, reset before and
// after each test; the streams it writes, captured for the test to read back; blocks
// built from the template library; and searches of the generated text.
#pragma once

#include <gtest/gtest.h>

#include "captured_stream.h"

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "blocks/blk_gen.h"
#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/rategroups.h"
#include "core/realconst.h"
#include "core/sections.h"
#include "core/settings.h"
#include "platform/host.h"
#include "template_lib.h"
#include "generators.h"

// How often `needle` stands in `hay`; with `overlapping` false a match starts only
// after the end of the one before.
inline int count(const std::string& hay, const std::string& needle, bool overlapping = true) {
    const size_t step = overlapping ? 1 : needle.size();
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + step)) ++n;
    return n;
}

inline bool has(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

inline std::string rc(double x) { return rclookup(x); }

// The code of `b` into the current block stream as the code pass writes it: by the
// registry's row of its type, which applies the enable rule where the row says so.
inline int generate_as_coded(block_rec& b) {
    EXPECT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name;
    return 0;
}

// The streams a test captures, by bit.
enum gen_stream : unsigned {
    s_code = 1u << 0,  // output_streams.current_block
    s_hdr = 1u << 1,   // output_streams.tmp_hdr
    s_ram = 1u << 2,   // output_streams.tmp_ram
    s_init = 1u << 3,  // output_streams.tmp_init
    s_rt_v = 1u << 4,  // output_streams.tmp_rt_v
    s_rtx = 1u << 5,   // output_streams.tmp_rtx
    s_serv = 1u << 6,  // output_streams.tmp_serv
    s_kill = 1u << 7,  // f_kill
};

// The run state a test starts from: the streams it captures; whether the rate-group
// table is fresh with a 5 ms base tick; whether the run goes on without asking (an
// exit in a death test must not wait for ENTER).
struct gen_setup {
    unsigned streams = s_code;
    bool rate_groups = true;
    bool autorun = true;
    // The test runs in a directory of its own, removed after it, for generators that
    // write files into the working directory.
    bool own_directory = false;
};

// Fresh real constants, simulation off and the chosen state before each test; the
// streams cleared and the state put back after it.
class gen_fixture : public ::testing::Test {
protected:
    explicit gen_fixture(gen_setup setup = {}) : setup_(setup) {}

    void SetUp() override {
        reset_real_constants();
        if (setup_.rate_groups) {
            reset_rategroup_table();
            base_tick_ms = 5.0;
        }
        autorun_mode = setup_.autorun ? 1 : 0;
        simulate_mode = 0;
        for (const auto& s : streams())
            if ((setup_.streams & s.bit) != 0) *s.slot = s.text->file();
        if (setup_.own_directory) {
            dir_ = host_make_private_dir("coder_gen_");
            ASSERT_FALSE(dir_.empty());
            ASSERT_EQ(::getcwd(old_cwd_, sizeof old_cwd_), old_cwd_);
            ASSERT_EQ(::chdir(dir_.c_str()), 0);
        }
    }
    void TearDown() override {
        if (!dir_.empty()) {
            EXPECT_EQ(::chdir(old_cwd_), 0);
            host_remove_tree(dir_);
            dir_.clear();
        }
        for (const auto& s : streams()) *s.slot = nullptr;
        autorun_mode = 0;
        simulate_mode = 0;
        reset_real_constants();
        if (setup_.rate_groups) reset_rategroup_table();
    }

    // The block code `b` generates through the dispatcher, on a stream of its own.
    std::string generate(block_rec& b) {
        captured code;
        output_streams.current_block = code.file();
        EXPECT_TRUE(generate_block(b.tmpl->name, b, code_pass::groups)) << b.tmpl->name;
        output_streams.current_block = code_.file();
        return code.text();
    }

    captured code_, hdr_, ram_, init_, rt_v_, rtx_, serv_, kill_;

private:
    struct stream {
        unsigned bit;
        FILE** slot;
        captured* text;
    };
    std::vector<stream> streams() {
        return {{s_code, &output_streams.current_block, &code_}, {s_hdr, &output_streams.tmp_hdr, &hdr_},
                {s_ram, &output_streams.tmp_ram, &ram_},         {s_init, &output_streams.tmp_init, &init_},
                {s_rt_v, &output_streams.tmp_rt_v, &rt_v_},      {s_rtx, &output_streams.tmp_rtx, &rtx_},
                {s_serv, &output_streams.tmp_serv, &serv_},      {s_kill, &f_kill.f, &kill_}};
    }

    gen_setup setup_;
    std::string dir_;
    char old_cwd_[4096] = {};
};

// Sets a field built from the template: `tf` its template field, `pos` the place of
// the field (or of its repeat group) in the template, `instance` its repeat instance
// from 1, 0 outside a group. `tfield`, `owner` and `name` are set before.
using field_fill = std::function<void(field_rec& f, const template_field* tf, int pos, int instance)>;
// How many instances the repeat group `group`, the `index`th of the template, holds.
using group_size = std::function<int(const template_field* group, size_t index)>;

// Appends to `b` the fields of the library template `type` in template order; a repeat
// group holds `instances` copies of its members, each named with its instance number.
// Returns the template, null when the library has none of that name.
inline const template_rec* add_template_fields(block_rec& b, const char* type, const field_fill& fill,
                                               const group_size& instances = {}) {
    const template_rec* t = find_template(g_template_library.first, type);
    EXPECT_NE(t, nullptr) << type;
    b.tmpl = t;
    auto made = [&](field_rec& f, const template_field* tf, const std::string& name, int pos, int instance) {
        f.tfield = tf;
        f.owner = &b;
        f.name = name;
        fill(f, tf, pos, instance);
    };
    size_t group = 0;
    for (int pos = 0; pos < template_element_count(t); ++pos) {
        const template_field* tf = template_element(t, pos);
        field_rec f;
        made(f, tf, tf->name, pos, 0);
        if (tf->kind == 1) {
            const int k = instances ? instances(tf, group) : 0;
            ++group;
            for (int i = 1; i <= k; ++i)
                for (int m = 0; m < field_list_element_count(tf->first_member); ++m) {
                    const template_field* mf = field_list_element(tf->first_member, m);
                    made(f.instances.emplace_back(), mf, mf->name + std::to_string(i), pos, i);
                }
        }
        b.fields.push_back(f);
    }
    return t;
}

inline bool is_output(const template_field* tf) {
    const std::string dir = tf->direction != nullptr ? tf->direction : "";
    return dir == ">" || dir == "=";
}

inline std::string default_of(const template_field* tf) {
    return tf->default_value != nullptr ? tf->default_value : "";
}

using field_values = std::map<std::string, std::string>;
using field_names = std::set<std::string>;

// Appends the fields of the library template `type` without repeat instances: the
// first, the rate group, is `rate` quoted; outputs and computed fields "s_<NAME>";
// inputs named in `connected` "w_<NAME>" read from `producer`; other inputs their
// template default, or with `wire_others` "w_<NAME>" from `producer` too unless
// `values` names them. `values` gives any field its text by name.
inline const template_rec* add_s_w_fields(block_rec& b, const char* type, const std::string& rate,
                                          const field_values& values, const field_names& connected,
                                          field_rec& producer, bool wire_others = false) {
    const template_rec* t = add_template_fields(b, type, [&](field_rec& f, const template_field* tf, int pos, int) {
        if (pos == 0) {
            f.value = "\"" + rate + "\"";
        } else if (is_output(tf)) {
            f.value = "s_" + f.name;
        } else if (wire_others && values.count(f.name) == 0) {
            f.producer = &producer;
            f.value = "w_" + f.name;
        } else {
            f.value = default_of(tf);
        }
        if (connected.count(f.name) != 0) {
            f.producer = &producer;
            f.value = "w_" + f.name;
        }
        if (auto v = values.find(f.name); v != values.end()) f.value = v->second;
    });
    for (const auto& v : values) EXPECT_NE(find_field_in_array(b.fields, v.first), nullptr) << v.first;
    for (const auto& c : connected) EXPECT_NE(find_field_in_array(b.fields, c), nullptr) << c;
    return t;
}

// Appends the fields of the library template `type`, each repeat group with
// `instances` copies of its members ("IN_2"): a field takes the text `values` gives
// its name; else a field named in `wired` is connected to `producer` and reads
// `wired_prefix` and its name; else outputs and computed fields read their name and
// other inputs their template default. Every name in `values` must be a field.
inline const template_rec* add_named_fields(block_rec& b, const char* type, const field_values& values,
                                            int instances, const field_names& wired, field_rec& producer,
                                            const std::string& wired_prefix = "") {
    const template_rec* t = add_template_fields(
        b, type,
        [&](field_rec& f, const template_field* tf, int, int) {
            if (auto it = values.find(f.name); it != values.end())
                f.value = it->second;
            else if (wired.count(f.name) != 0)
                f.value = wired_prefix + f.name;
            else if (is_output(tf))
                f.value = f.name;
            else
                f.value = default_of(tf);
            if (wired.count(f.name) != 0) f.producer = &producer;
        },
        [&](const template_field*, size_t) { return instances; });
    for (const auto& v : values) {
        bool found = find_field_in_array(b.fields, v.first) != nullptr;
        for (field_rec& f : b.fields)
            if (find_field_in_array(f.instances, v.first) != nullptr) found = true;
        EXPECT_TRUE(found) << v.first;
    }
    return t;
}

// The instances of one repeat group: each its member values by member name without
// the instance number.
using field_instances = std::vector<field_values>;

// Appends the fields of the library template `type`: a field takes the text `values`
// gives its name, group members theirs from `groups` (the instances of each repeat
// group in template order); a text starting with '@' is connected to `producer` and
// reads the rest. Fields not given read "s_<NAME>" when outputs or computed and
// `outputs_named`, else their template default. With `names_must_exist` every name in
// `values` must be a field of the template.
inline const template_rec* add_marked_fields(block_rec& b, const char* type, const field_values& values,
                                             const std::vector<field_instances>& groups, field_rec& producer,
                                             bool outputs_named, bool names_must_exist = true) {
    const field_instances none;
    const field_instances* group = &none;  // the group whose members are being made
    const template_rec* t = add_template_fields(
        b, type,
        [&](field_rec& f, const template_field* tf, int, int instance) {
            const field_values* given = instance > 0 ? &(*group)[instance - 1] : tf->kind != 1 ? &values : nullptr;
            const auto it = given != nullptr ? given->find(tf->name) : values.end();
            std::string text = given != nullptr && it != given->end() ? it->second
                               : outputs_named && is_output(tf)        ? "s_" + f.name
                                                                       : default_of(tf);
            if (!text.empty() && text[0] == '@') {
                text.erase(0, 1);
                f.producer = &producer;
            }
            f.value = text;
        },
        [&](const template_field*, size_t index) {
            group = index < groups.size() ? &groups[index] : &none;
            return static_cast<int>(group->size());
        });
    if (names_must_exist) {
        for (const auto& v : values) EXPECT_NE(find_field_in_array(b.fields, v.first), nullptr) << v.first;
    }
    return t;
}

// Appends the fields of the library template `type` so that the code reads as the
// field names: the first, the rate group, is "10" quoted; a repeat group holds
// `instances` copies of its members ("IN_2"); a field named in `constants` is an
// unconnected constant with that text; every other field's text is its name, and
// the other inputs read `producer`.
inline const template_rec* add_constant_fields(block_rec& b, const char* type, const field_values& constants,
                                               const group_size& instances, field_rec& producer) {
    return add_template_fields(
        b, type,
        [&](field_rec& f, const template_field* tf, int pos, int instance) {
            if (pos == 0) {
                f.value = "\"10\"";
            } else if (instance == 0 && tf->kind == 1) {
                f.value = "";
            } else if (auto it = constants.find(f.name); it != constants.end()) {
                f.value = it->second;
            } else {
                f.value = f.name;
                if (std::string(tf->direction) == "<") f.producer = &producer;
            }
        },
        instances);
}

// Gives every empty, unconnected field of `b` (group members too) that its template
// marks required and whose type is a value type (A, B, I, T, U) the constant text
// "k_<NAME>", as an application must; returns `b`.
inline block_rec& fill_required(block_rec& b) {
    auto fill = [](std::vector<field_rec>& fields, auto& self) -> void {
        for (field_rec& f : fields) {
            const template_field* tf = f.tfield;
            if (tf != nullptr && tf->kind == 1) self(f.instances, self);
            if (tf == nullptr || tf->kind != 0 || tf->mark == nullptr || tf->mark[0] != '!') continue;
            const char type = tf->values != nullptr && tf->values->text != nullptr ? tf->values->text[0] : '\0';
            if (type == '\0' || std::string("ABITU").find(type) == std::string::npos) continue;
            if (f.value.empty() && f.producer == nullptr) f.value = "k_" + f.name;
        }
    };
    fill(b.fields, fill);
    return b;
}

// Gives every field of `b`, group members too, the reference name "<block>.<field>".
inline void name_fields_after_block(block_rec& b) {
    for (field_rec& f : b.fields) {
        f.refname = b.name + "." + f.name;
        for (field_rec& m : f.instances) m.refname = b.name + "." + m.name;
    }
}
