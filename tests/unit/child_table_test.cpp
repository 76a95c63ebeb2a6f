// The child table: the rows that the parent lines of the template data give
// coder/generators.cpp. What the compiler cannot see: that the lookup finds every row,
// that the writers (and the models) of one parent take the site its family hands them,
// and that a parent's channel fields take every child type the template offers there.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/child_types.h"
#include "template_lib.h"

namespace {

TEST(ChildTable, EveryRowIsFoundByItsParentAndTypeAndNamesLibraryTemplates) {
    int count = 0;
    const child_row* rows = child_rows(count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(find_template(g_template_library.first, rows[i].type), nullptr) << rows[i].type;
        EXPECT_NE(find_template(g_template_library.first, rows[i].parent), nullptr) << rows[i].parent;
        EXPECT_TRUE(rows[i].write.call != nullptr || rows[i].model.call != nullptr) << rows[i].type;
        EXPECT_EQ(find_child(rows[i].parent, rows[i].type), &rows[i]) << rows[i].parent << " " << rows[i].type;
    }
    // A type is a child only of the parents whose rows name it.
    EXPECT_EQ(find_child("CPU_RZ5200", "AI_TC_ORV"), nullptr);
    EXPECT_EQ(find_child("FBUS_M", "READ_B"), nullptr);
    EXPECT_EQ(find_child("NO_PARENT", "FBUS_BI"), nullptr);
    EXPECT_EQ(find_child(nullptr, "FBUS_BI"), nullptr);
}

TEST(ChildTable, TheWritersOfOneParentTakeOneSiteAndSoDoItsModels) {
    // A parent's family hands all its children one kind of site: a writer (or model)
    // that takes another parent's would be handed the wrong state. A function that
    // takes the block alone fits any parent.
    int count = 0;
    const child_row* rows = child_rows(count);
    std::map<std::string, const child_row*> writer_of, model_of;
    auto same_site = [](std::map<std::string, const child_row*>& first, const child_row& r, child_fn child_row::*fn) {
        if ((r.*fn).call == nullptr || (r.*fn).site == nullptr) return;
        const auto [at, fresh] = first.emplace(r.parent, &r);
        if (!fresh) {
            EXPECT_EQ((r.*fn).site, (at->second->*fn).site)
                << r.type << " and " << at->second->type << " under " << r.parent;
        }
    };
    for (int i = 0; i < count; ++i) {
        same_site(writer_of, rows[i], &child_row::write);
        same_site(model_of, rows[i], &child_row::model);
    }
    EXPECT_GT(writer_of.size(), 0u);
    EXPECT_GT(model_of.size(), 0u);
}

// The element fields (not group members) of a template, by position.
std::vector<const template_field*> elements(const template_rec& t) {
    std::vector<const template_field*> out;
    for (int pos = 0; pos < template_element_count(&t); ++pos) out.push_back(template_element(&t, pos));
    return out;
}

TEST(ChildTable, EveryChildTypeAParentFieldOffersIsTakenInThatField) {
    // A channel field's values name the types the editor offers there ("%AI_TC_ORV").
    // Each that is a child type must have a row under the field's template that takes
    // the field, within the fields its rows with a range name (all of its fields when
    // none has one): the CPU board's serial and Ethernet fields are no channels.
    int count = 0;
    const child_row* rows = child_rows(count);
    std::map<std::string, bool> child_types;
    std::map<std::string, std::pair<int, int>> span;
    for (int i = 0; i < count; ++i) {
        child_types[rows[i].type] = true;
        std::pair<int, int>& s = span.emplace(rows[i].parent, std::pair{-1, -1}).first->second;
        if (rows[i].first_field < 0) continue;
        if (s.first < 0 || rows[i].first_field < s.first) s.first = rows[i].first_field;
        if (rows[i].last_field > s.second) s.second = rows[i].last_field;
    }
    int checked = 0;
    for (const auto& [parent, range] : span) {
        const template_rec* t = find_template(g_template_library.first, parent.c_str());
        ASSERT_NE(t, nullptr) << parent;
        const std::vector<const template_field*> fields = elements(*t);
        for (int pos = 0; pos < static_cast<int>(fields.size()); ++pos) {
            if (range.first >= 0 && (pos < range.first || pos > range.second)) continue;
            for (const template_value* v = fields[static_cast<size_t>(pos)]->values; v != nullptr; v = v->next) {
                if (v->text[0] != '%' || child_types.count(v->text + 1) == 0) continue;
                const child_row* row = find_child(parent.c_str(), v->text + 1);
                ++checked;
                ASSERT_NE(row, nullptr) << parent << "." << fields[static_cast<size_t>(pos)]->name << " offers " << v->text;
                EXPECT_TRUE(child_takes_field(*row, pos))
                    << parent << "." << fields[static_cast<size_t>(pos)]->name << " offers " << v->text;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
