// The service-interface description: the XML writer's texts, every element kind in
// its order and indentation, the identifier table of template mode and the
// template's placeholders, and the text routines that name the files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "captured_stream.h"
#include "core/sys_info.h"
#include "core/settings.h"
#include "service/appinfo.h"
#include "service/sid_build.h"
#include "service/sid_text.h"
#include "service/sid_xml.h"
#include "service/sid_zip.h"

namespace {

// Binary mode keeps the CR of each line end, which the exact comparisons depend on. A file that
// does not exist gives an empty string, so it shows up as a text mismatch and not as an error of
// its own.
std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces any earlier content. The stream closes on return, so the text is complete on disk
// before the code under test opens the file.
void write_file(const std::string& name, const std::string& text) {
    std::ofstream out(name, std::ios::binary);
    out << text;
}

// The last line gets its CR LF as well, so an expected text built here always ends with a line
// end.
std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

// Runs in a fresh directory of its own, with the application APP and a fixed stamp.
class SidBuild : public ::testing::Test {
protected:
    // The product code uses file names relative to the working directory, so each test moves into
    // a new one. The shared build state is reset first and the application name and stamp are set
    // after it, because both go into the file name and the header.
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/sid_build_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir_ = name;
        // The old directory has to be noted before the change; TearDown has no other way back.
        ASSERT_NE(getcwd(old_, sizeof old_), nullptr);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        reset_sid_build();
        app_base_name = "APP";
        run_time_stamp = "2021-02-01 10.15.30";
        autorun_mode = 1;
    }
    // The globals are put back for the tests that follow. Leaving the directory comes before its
    // removal, and a failed chdir ends the function there, so nothing is deleted in that case.
    void TearDown() override {
        reset_sid_build();
        app_base_name.clear();
        run_time_stamp.clear();
        autorun_mode = 0;
        ASSERT_EQ(chdir(old_), 0);
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }
    // Base name, a space, the stamp and the extension. The name is relative, so it is found only
    // while the test's own directory is current.
    static constexpr const char* sid = "APP 2021-02-01 10.15.30.sid";
    std::string dir_;
    char old_[4096] = {};
};

TEST(SidXml, EscapesEntitiesAndConvertsTheCodePageToUtf8) {
    // Some literals are split, as in "\xB0" "C", because a hex escape takes every hex digit that
    // follows and C or b would become part of it. In the results EF BF BD is U+FFFD, the
    // replacement character, written once for each byte that has no valid form.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"A<B & \"C\"", "A&lt;B &amp; &quot;C&quot;"},
        {"&amp;", "&amp;amp;"},              // an entity in the text is text
        {"it's > 2", "it's &gt; 2"},         // apostrophes stay
        {"\xB0" "C", "\xC2\xB0" "C"},        // degree sign
        {"\x80", "\xE2\x82\xAC"},            // euro sign of the code page
        {"\x9F", "\xC5\xB8"},                // Y with diaeresis
        {"a\x81" "b", "a\xEF\xBF\xBD" "b"},  // no character in the code page
        {"\x01\x1F\x7F", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // controls XML cannot hold
        {"a\tb", "a\tb"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SidXmlEscape(c.in), c.out) << c.in;
}

// Positive values from 100000 up get six decimals; smaller and negative ones get six significant
// digits with a three-digit exponent, so 100000 has decimals and -250000 has none. 9e20 and -9e20
// are written out in full, a case of their own: a float cannot hold 9e20 exactly, so plain
// printing would not give these round digits.
TEST(SidXml, FloatTexts) {
    const struct {
        float v;
        const char* text;
    } cases[] = {
        {9e20f, "900000000000000000000"},   {-9e20f, "-900000000000000000000"},
        {100000.0f, "100000.000000"},       {123456.5f, "123456.500000"},
        {99999.0f, "99999"},                {0.1f, "0.1"},
        {-3.0f, "-3"},                      {0.5f, "0.5"},
        {12.25f, "12.25"},                  {1e-5f, "1e-005"},
        {-250000.0f, "-250000"},            {-1.5e7f, "-1.5e+007"},
        {-FLT_MAX, "-3.40282e+038"},        {0.0f, "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(sid_float_text(c.v), c.text) << c.v;
    const float list[] = {1.0f, 2.5f, 3.0f};
    EXPECT_EQ(FloatListText(3, list), "1 2.5 3");
    const int times[] = {5, -1};
    EXPECT_EQ(IntListText(2, times), "5 -1");
    SidAttributeList a;
    // The value has its top bit set and must come out as 3254779905; printed as a signed number it
    // would be negative.
    AddUnsignedAttribute(a, "H", 0xC2000001u);
    AddIntAttribute(a, "L", -1);
    AddDoubleAttribute(a, "T", 2e-7);
    // A null text gives an attribute with an empty value, not a missing one.
    AddAttribute(a, "N", static_cast<const char*>(nullptr));
    // Each attribute brings its own leading space, so the list can be put directly behind an
    // element name.
    EXPECT_EQ(a.text, " H=\"3254779905\" L=\"-1\" T=\"2e-007\" N=\"\"");
}

TEST(SidXml, ElementsAreIndentedByDepthAndEmptyTextsLeftOut) {
    captured out;
    reset_sid_writer();
    // The stream is set after the reset, on a writer that starts with no element open.
    sid_writer.out = out.file();
    OpenElement("A", sid_no_attributes);
    OpenElement("B", sid_no_attributes);
    OpenElement("C", sid_no_attributes);
    // An empty text writes no line at all; only the second call shows in the result.
    TextElement("Units", "");
    TextElement("Units", "V");
    // Closing takes no name: the writer remembers the open elements and ends the innermost, here
    // C. An EmptyElement opens nothing, so the two closes after E end B and A.
    CloseElement();
    EmptyElement("E", sid_no_attributes);
    CloseElement();
    CloseElement();
    EXPECT_EQ(out.text(), crlf({"<A>", "\t<B>", "\t\t<C>", "\t\t\t<Units>V</Units>", "\t\t</C>", "\t\t<E/>", "\t</B>",
                                "</A>"}));
    reset_sid_writer();
}

TEST(SidXmlDeath, ClosingWithNothingOpenStopsTheRun) {
    // The statement runs in a child process, so its dup2 and its changes to globals do not reach
    // the other tests. Only the child's standard error is matched, hence descriptor 1 is pointed
    // at it, which makes a message on standard output count as well. The status 255 is what an
    // exit code of -1 looks like to the parent.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            autorun_mode = 1;
            reset_sid_writer();
            CloseElement();
        },
        ::testing::ExitedWithCode(255), "_tagStack.size\\(\\) > 0");
}

// One description with an element of every kind, compared line by line with the
// text worked out by hand, and checked against the schema.
TEST_F(SidBuild, EveryElementKindInOrder) {
    // The description must be open before anything is added. The true argument appears as
    // isMostSignificantByteFirst in the header, and the address is written in decimal.
    ASSERT_EQ(SidOpen(make_app_name_date(), k_sid_identifier_address, true, 10), 1);
    const sid_level_entry levels[] = {{1, "Operator"}, {4, "Service"}};
    // The count comes first and must match the table: two entries give two Level elements.
    EXPECT_EQ(SidSecurityProtocolMsg(2, levels), 1);
    const sid_level_entry commands[] = {{2, "Browse"}};
    // One call writes two neighbouring elements, the empty AccountBased one and the list of
    // command levels.
    EXPECT_EQ(SidSecurityAccountBased(1, commands, 1), 1);
    // Everything up to the matching SidEndNamespace is nested in PUMP, which moves it one tab to
    // the right.
    SidBeginNamespace("PUMP");
    // One name more than there are values: the last, Unknown, has no number and becomes the Else
    // attribute.
    const std::string names[] = {"Off", "On", "Unknown"};
    const int values[] = {0, 1};
    SidEnumeration("MODE_Enum", 2, names, values);

    // Handles are given in hex here and expected in decimal: 0x84F00000 is 2230321152. The address
    // comes from the write part, where 0xE8010 is 950288.
    sid_item mode{"MODE", 0x84F00000u, 0, "", "Mode", 4, "PUMP.MODE", false, 0};
    const sid_int_write mode_w{1, 7, 0xE8010};
    // The limits 0 and 1 are passed but not written, because the enumeration already names the
    // permitted values.
    SidIntegerItem(mode, 0, 1, "PUMP.MODE_Enum", &mode_w);
    sid_item speed{"SPEED", 0xC2F00001u, 0, "rpm\xB0", "A<B", 0, "PUMP.SPEED", false, 0};
    // No write part: the item has no Access, initial value or Security lines. The limits are the
    // largest floats of either sign, which stand for no limit and are left out.
    SidFloatItem(speed, -FLT_MAX, FLT_MAX, nullptr);
    sid_item run{"RUN", 0x81F00002u, 0, "", "", 4, "PUMP.RUN", false, 0};
    // The address 0 means none, so RUN has no Address attribute although it is writable. The
    // initial 1 comes out as the word true.
    const sid_int_write run_w{1, 7, 0};
    SidBooleanItem(run, "", &run_w);
    sid_item delay{"DELAY", 0x89F00003u, 0, "", "", 4, "PUMP.DELAY", false, 0};
    // The write level is the third member here, while in sid_int_write it is the second; swapping
    // them would compile without complaint.
    const sid_time_write delay_w{5, 0, 7};
    // Times are written as two numbers, so the limit of 3600 becomes "3600 0". With true as the
    // last argument the item is a TimeSpan.
    SidDateTimeItem(delay, 0, 3600, &delay_w, true);
    sid_item tag{"TAG", 0x90F00004u, 0, "", "Tag", 4, "PUMP.TAG", false, 0};
    // The ampersand shows that initial values are escaped like any other text. The maximum size of
    // 40 in the result does not come from these four characters.
    const sid_string_write tag_w{"ab&c", 7, 0xE8100};
    SidStringItem(tag, &tag_w);
    SidConstantString("App Name", "APP");

    // A namespace inside a namespace: its contents lie one level deeper, which is why the expected
    // handle line of C has an extra tab before q.
    SidBeginNamespace("CURVES");
    sid_float_array c;
    c.name = "C";
    c.handle = 0xC2200001u;
    // The size has to agree with the number of initial values, three here; they are joined by
    // spaces into one InitialValue.
    c.size = 3;
    c.minimum = 0.0f;
    c.maximum = 10.0f;
    c.initial = {1.0f, 2.5f, 3.0f};
    c.read_level = 4;
    c.write_level = 7;
    c.address = 0xF0000;
    c.identifier_name = "CURVES";
    const sid_lookup_index index[] = {{"X", "PUMP.SPEED"}};
    // Writes two elements, the array as a data item and then the table that refers to it. The
    // reference PUMP.CURVES.C contains both open namespaces, although identifier_name is only
    // CURVES, so the call must stand inside them.
    SidLookupTable(c, 1, index);
    SidEndNamespace();

    sid_event_status es;
    es.name = "ALARMS";
    es.handle = 0xC0C08001u;
    // The state has a handle of its own and goes into a separate element. The selector handle is
    // not set, and no element for it is expected.
    es.state_handle = 0x84F00005u;
    es.read_level = 4;
    es.write_level = 7;
    es.identifier_name = "PUMP.ALARMS";
    SidEventStatus(es);
    // The attributes are declared before the first event. Time is the one that is not constant;
    // the other two are marked as constant for an event.
    SidDateTimeAttribute("Time");
    SidIntegerAttribute("Severity", true);
    SidStringAttribute("KEP source");
    const std::string constants[] = {"500"};
    // The empty second argument is written as a Constant holding one space, not left out as
    // TextElement does with an empty text; the list with its count of one follows.
    SidEvent(1, "", 1, constants);
    // The closing calls run from the inside out: the event status, then PUMP, then the root in
    // write_final_sid, which also completes the file.
    SidEndEventStatus();
    SidEndNamespace();
    write_final_sid();

    // Four tabs suit an item directly in PUMP: root, namespace, item and CommunicationProperties
    // each add one.
    const std::string q = "\t\t\t\t<Quillon Handle=\"";
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<ServiceInterfaceDefinition xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xsi:noNamespaceSchemaLocation=\"Sid18.xsd\" Identifier=\"APP 2021-02-01 10.15.30\" "
        "IdentifierAddress=\"974848\" Specification=\"APP 2021-02-01 10.15.30\" "
        "ApplicationDescription=\"APP 2021-02-01 10.15.30\" isMostSignificantByteFirst=\"true\">",
        "\t<NonVolatileProtocol Type=\"QuillonSaveValues\"/>",
        "\t<SettingsPolicies AllowPartial=\"true\"/>",
        "\t<SecurityProtocol-QuillonMsg Type=\"Quillon\">",
        "\t\t<Level Number=\"1\" Name=\"Operator\"/>",
        "\t\t<Level Number=\"4\" Name=\"Service\"/>",
        "\t</SecurityProtocol-QuillonMsg>",
        "\t<SecurityProtocol-AccountBased/>",
        "\t<CommandSecurityLevels>",
        "\t\t<Command Name=\"Browse\" Level=\"2\"/>",
        "\t</CommandSecurityLevels>",
        "\t<Namespace Name=\"PUMP\">",
        "\t\t<Enumeration Name=\"MODE_Enum\" Else=\"Unknown\">",
        "\t\t\t<Element Name=\"Off\" Value=\"0\"/>",
        "\t\t\t<Element Name=\"On\" Value=\"1\"/>",
        "\t\t</Enumeration>",
        "\t\t<DataItem Name=\"MODE\" Access=\"ReadWrite\" Address=\"950288\">",
        "\t\t\t<Integer Enumeration=\"PUMP.MODE_Enum\" Size=\"32\"/>",
        "\t\t\t<CommunicationProperties>",
        q + "2230321152\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<InitialValue>1</InitialValue>",
        "\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t\t<Description>Mode</Description>",
        "\t\t</DataItem>",
        "\t\t<DataItem Name=\"SPEED\">",
        "\t\t\t<Float Precision=\"Single\"/>",
        "\t\t\t<CommunicationProperties>",
        q + "3270508545\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<Units>rpm\xC2\xB0</Units>",
        "\t\t\t<Description>A&lt;B</Description>",
        "\t\t</DataItem>",
        "\t\t<DataItem Name=\"RUN\" Access=\"ReadWrite\">",
        "\t\t\t<Boolean Size=\"8\"/>",
        "\t\t\t<CommunicationProperties>",
        q + "2179989506\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<InitialValue>true</InitialValue>",
        "\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t</DataItem>",
        "\t\t<DataItem Name=\"DELAY\" Access=\"ReadWrite\">",
        "\t\t\t<QXTime Type=\"TimeSpan\"/>",
        "\t\t\t<CommunicationProperties>",
        q + "2314207235\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<InitialValue>5 0</InitialValue>",
        "\t\t\t<Minimum>",
        "\t\t\t\t<Constant>0 0</Constant>",
        "\t\t\t</Minimum>",
        "\t\t\t<Maximum>",
        "\t\t\t\t<Constant>3600 0</Constant>",
        "\t\t\t</Maximum>",
        "\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t</DataItem>",
        "\t\t<DataItem Name=\"TAG\" Access=\"ReadWrite\" Address=\"950528\">",
        "\t\t\t<String MaximumSize=\"40\"/>",
        "\t\t\t<CommunicationProperties>",
        q + "2431647748\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<InitialValue>ab&amp;c</InitialValue>",
        "\t\t\t<Description>Tag</Description>",
        "\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t</DataItem>",
        "\t\t<Constant Name=\"App Name\">",
        "\t\t\t<String/>",
        "\t\t\t<Value>APP</Value>",
        "\t\t</Constant>",
        "\t\t<Namespace Name=\"CURVES\">",
        "\t\t\t<DataItem Name=\"C\" Access=\"ReadWrite\" Address=\"983040\">",
        "\t\t\t\t<Array Size=\"3\">",
        "\t\t\t\t\t<Float Precision=\"Single\"/>",
        "\t\t\t\t</Array>",
        "\t\t\t\t<CommunicationProperties>",
        "\t" + q + "3256877057\"/>",
        "\t\t\t\t</CommunicationProperties>",
        "\t\t\t\t<InitialValue>1 2.5 3</InitialValue>",
        "\t\t\t\t<Minimum>",
        "\t\t\t\t\t<Constant>0</Constant>",
        "\t\t\t\t</Minimum>",
        "\t\t\t\t<Maximum>",
        "\t\t\t\t\t<Constant>10</Constant>",
        "\t\t\t\t</Maximum>",
        "\t\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t\t</DataItem>",
        "\t\t\t<LookupTable OutputArray=\"PUMP.CURVES.C\">",
        "\t\t\t\t<Index Name=\"X\" Input=\"PUMP.SPEED\"/>",
        "\t\t\t</LookupTable>",
        "\t\t</Namespace>",
        "\t\t<EventStatus Name=\"ALARMS\">",
        "\t\t\t<CommunicationProperties>",
        q + "3233841153\"/>",
        "\t\t\t</CommunicationProperties>",
        "\t\t\t<StateCommunicationProperties>",
        q + "2230321157\"/>",
        "\t\t\t</StateCommunicationProperties>",
        "\t\t\t<Security Operation=\"Read\" Level=\"4\"/>",
        "\t\t\t<Security Operation=\"Write\" Level=\"7\"/>",
        "\t\t\t<Attribute Name=\"Time\" IsConst=\"false\">",
        "\t\t\t\t<QXTime Type=\"DateTime\"/>",
        "\t\t\t</Attribute>",
        "\t\t\t<Attribute Name=\"Severity\" IsConst=\"true\">",
        "\t\t\t\t<Integer Size=\"32\"/>",
        "\t\t\t</Attribute>",
        "\t\t\t<Attribute Name=\"KEP source\" IsConst=\"true\">",
        "\t\t\t\t<String/>",
        "\t\t\t</Attribute>",
        "\t\t\t<Event Identifier=\"1\">",
        "\t\t\t\t<Constant> </Constant>",
        "\t\t\t\t<Constant>500</Constant>",
        "\t\t\t</Event>",
        "\t\t</EventStatus>",
        "\t</Namespace>",
        "</ServiceInterfaceDefinition>",
    };
    const std::string text = read_file(sid);
    // Compared byte for byte, so order, indentation and line ends all count.
    EXPECT_EQ(text, crlf(expected));
    // The file name contains spaces and therefore needs the quotes. xmllint must be installed,
    // since the shell's status for an unknown command is not 0 either and fails the test.
    const std::string check = std::string("xmllint --noout --schema '") + SID_SCHEMA + "' '" + sid + "' 2>/dev/null";
    EXPECT_EQ(std::system(check.c_str()), 0) << text;
}

// Which limits an item shows, by write part and limit values.
TEST_F(SidBuild, ItemLimitsFollowTheirWritePartAndSentinels) {
    // The limits are doubles because one type has to carry the extremes of int as well as FLT_MAX
    // without loss; each is cast back to its item's own type.
    struct limit_case {
        const char* what;
        int kind;  // 0 integer, 1 float, 2 time
        bool writable;
        double lo, hi;
        const char* enumeration;
        bool has_min, has_max;
    };
    // INT_MIN, INT_MAX, the two FLT_MAX values and, for a time, the range from 946684800 to -1
    // count as no limit. Equal limits are dropped for a read-only integer but kept for a writable
    // one, so 5 to 5 shows nothing and 3 to 3 shows both.
    const limit_case cases[] = {
        {"read-only integer, equal limits", 0, false, 5, 5, "", false, false},
        {"read-only integer, 0 to INT_MAX", 0, false, 0, INT_MAX, "", true, false},
        {"read-only integer, INT_MIN to 9", 0, false, INT_MIN, 9, "", false, true},
        {"writable integer, equal limits", 0, true, 3, 3, "", true, true},
        {"writable integer with enumeration", 0, true, 0, 3, "E", false, false},
        {"read-only float, -1 to 1", 1, false, -1, 1, "", true, true},
        {"writable float, sentinels", 1, true, -FLT_MAX, FLT_MAX, "", false, false},
        {"writable time, year 2000 to -1", 2, true, 946684800, -1, "", false, false},
        {"writable time, 0 to 10", 2, true, 0, 10, "", true, true},
        {"read-only time", 2, false, 0, 10, "", false, false},
    };
    captured out;
    for (const limit_case& c : cases) {
        // Each case starts with a fresh writer and a capture of its own; otherwise the searches
        // below would find elements of an earlier case.
        reset_sid_writer();
        captured text;
        sid_writer.out = text.file();
        sid_item item{"V", 1, 0, "", "", 0, "B", false, 0};
        // Only the presence of a write part makes an item writable. Its values may all be zero, as
        // here, and an initial value is still written.
        const sid_int_write iw{0, 0, 0};
        const sid_float_write fw{0.0f, 0, 0};
        const sid_time_write tw{0, 0, 0};
        if (c.kind == 0)
            SidIntegerItem(item, static_cast<int>(c.lo), static_cast<int>(c.hi), c.enumeration,
                           c.writable ? &iw : nullptr);
        else if (c.kind == 1)
            SidFloatItem(item, static_cast<float>(c.lo), static_cast<float>(c.hi), c.writable ? &fw : nullptr);
        else
            SidDateTimeItem(item, static_cast<int>(c.lo), static_cast<int>(c.hi), c.writable ? &tw : nullptr, false);
        const std::string t = text.text();
        EXPECT_EQ(t.find("<Minimum>") != std::string::npos, c.has_min) << c.what << "\n" << t;
        EXPECT_EQ(t.find("<Maximum>") != std::string::npos, c.has_max) << c.what << "\n" << t;
        // The initial value depends on the write part alone in these cases, so the integer with an
        // enumeration has one too, unlike the boolean below.
        EXPECT_EQ(t.find("<InitialValue>") != std::string::npos, c.writable) << c.what << "\n" << t;
    }
    reset_sid_writer();
    // A boolean with an enumeration shows no initial value, even when writable.
    captured b;
    sid_writer.out = b.file();
    const sid_int_write on{1, 3, 0};
    SidBooleanItem(sid_item{"V", 1, 0, "", "", 0, "B", false, 0}, "E", &on);
    EXPECT_EQ(b.text().find("InitialValue"), std::string::npos) << b.text();
    reset_sid_writer();
}

TEST_F(SidBuild, TemplateModeRegistersIdentifiersInsteadOfWriting) {
    // The mode has to be set before SidOpen, which in this mode records the SidIdentifier entry
    // instead of creating the file.
    sid_template_mode = 1;
    ASSERT_EQ(SidOpen(make_app_name_date(), k_sid_identifier_address, true, 0), 1);
    // The flag set to true makes the record keep the field name, to be found as PID1.GAIN. With
    // false, as for the plain item, the field stays empty and PID1 alone is the key.
    sid_item a{"GAIN", 11, 5, "", "", 0, "PID1", true, 0};
    const sid_int_write w{0, 0, 0x100};
    SidIntegerItem(a, 0, 1, "", &w);
    // Nothing prevents a second record under the same name; it is appended, and the handle tells
    // the two apart.
    a.handle = 12;
    SidFloatItem(a, 0, 1, nullptr);
    // 0x4000 is the first number without a multiplexor, so this item tests the edge itself.
    sid_item plain{"X", 13, 0x4000, "", "", 0, "PID1", false, 0};
    SidBooleanItem(plain, "", nullptr);
    plain.handle = 14;
    SidStringItem(plain, nullptr);
    // One event status makes three records: its own handle with an empty field, then the state and
    // the selector under fixed field names.
    sid_event_status es;
    es.handle = 20;
    es.state_handle = 21;
    es.selector_handle = 22;
    es.identifier_name = "AE.LATCH";
    SidEventStatus(es);
    EXPECT_FALSE(std::ifstream(sid).good());  // nothing written

    const std::vector<sid_identifier>& r = sid_identifiers();
    // An assertion that stops the test, because the lines after it index the table. The eight are
    // SidIdentifier, four items and three for the event status.
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].name, "SidIdentifier");
    EXPECT_EQ(r[0].address, k_sid_identifier_address);
    EXPECT_EQ(r[1].field, "GAIN");
    EXPECT_EQ(r[1].address, 0x100u);
    // (5 + 8192) x 256 + 1 = 2098433: the number with its offset sits above the low byte, which
    // holds the sub-index.
    EXPECT_EQ(r[1].can_mux, (5u + 0x2000u) * 256u + 1u);  // integer: sub-index 1
    EXPECT_EQ(r[2].can_mux, (5u + 0x2000u) * 256u + 2u);  // float: sub-index 2
    EXPECT_EQ(r[3].can_mux, 0u);                          // numbers from 0x4000 have none
    EXPECT_EQ(r[3].field, "");
    EXPECT_EQ(r[6].field, "StateCommunicationProperties");
    EXPECT_EQ(r[7].field, "SelectorCommunicationProperties");

    // Lookups: two records "PID1" (handles 13 and 14); the first at or after the
    // last match wins.
    unsigned h = 0, ad = 0, mux = 0, n = 0;
    // The order of the rows matters, as each search starts at the record found last. PID1 gives 13
    // twice because the last match is itself looked at first, so 14 is not reached. After AE.LATCH
    // the search runs off the end and wraps round to 13 again. A trailing dot asks for an empty
    // field name and finds nothing.
    const struct {
        const char* text;
        int found;
        unsigned handle;
    } lookups[] = {{"PID1.GAIN", 1, 11}, {"PID1", 1, 13}, {"PID1", 1, 13}, {"AE.LATCH", 1, 20},
                   {"PID1", 1, 13},      {"AE.LATCH.StateCommunicationProperties", 1, 21},
                   {"PID1.", 0, 0},      {"NONE", 0, 0}};
    for (const auto& l : lookups) {
        // Cleared for each row, so a handle left from the row before cannot pass for a result.
        h = 0;
        EXPECT_EQ(SidFindIdentifier(l.text, &h, &ad, &mux, &n), l.found) << l.text;
        if (l.found) {
            EXPECT_EQ(h, l.handle) << l.text;
        }
    }
}

TEST_F(SidBuild, TemplateLinesGetIdentityHandlesAddressesAndSystemValues) {
    sid_template_mode = 1;
    platform_name = "Calvex";
    ASSERT_EQ(SidOpen(make_app_name_date(), k_sid_identifier_address, true, 0), 1);
    const sid_int_write w{0, 0, 950288};
    // The item is only recorded here; the placeholders below look it up by PID1.GAIN. Number 7
    // supplies the multiplexor and the write part the address.
    SidIntegerItem(sid_item{"GAIN", 2230321152u, 7, "", "", 0, "PID1", true, 0}, 0, 1, "", &w);
    // Puts a placeholder behind 600 blanks, so a line must be handled as a whole whatever its
    // length.
    const std::string long_prefix(600, ' ');
    // The template is found by the application's base name. Its lines end in CR LF, in LF alone
    // and, for the last, in nothing, yet each line of the output ends in CR LF.
    write_file("APP.kepsid",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
               "<ServiceInterfaceDefinition xmlns:xsi=\"x\" Specification=\"Spec &amp; 1\" Identifier=\"old\" "
               "More=\"gone\">\r\n"
               "\t<Quillon Handle=\"@HandleFor:PID1.GAIN\"/>\r\n"
               "\t<Item Address=\"@AddressFor:PID1.GAIN\" Next=\"1\"/>\n"
               "\t<CANopen Multiplexor=\"@CANMuxFor:PID1.GAIN\"/>\r\n"
               "\t<XCP Address=\"@XcpAddressFor:SidIdentifier\"/>\r\n"
               "\t<Both Address=\"@AddressFor:PID1.GAIN\"><Quillon Handle=\"@HandleFor:PID1.GAIN\"/>\r\n"
               "\t<Quillon Handle=\"@HandleFor:NO.SUCH\"/>\r\n" +
                   long_prefix + "<Quillon Handle=\"@HandleFor:PID1.GAIN\"/>\r\n" +
                   "\t<Value>@SystemOSReleaseDate and the rest\r\n"
                   "\t<Value>@SystemProductName</Value>\r\n"
                   "\t<Value>@SystemQuillonVersion</Value>\r\n"
                   "\t<Value>@SystemOSVersion</Value>\r\n"
                   "</ServiceInterfaceDefinition>");
    // A name that is not in the table does not stop the run: the handle becomes 0 and a warning
    // names the tag, which is why the console is captured.
    const console_text said = capture_console([] { write_final_sid(); });
    EXPECT_NE(said.err.find("Warning:  Couldn't find SID address/handle for tag \"NO.SUCH\""), std::string::npos)
        << said.err;
    // In the header the old Identifier is replaced, the template's Specification is kept and the
    // unknown attribute More is dropped. On the line with two placeholders only the handle is
    // filled in. A system value takes the place of the rest of its line, so the closing tag
    // follows even where the template had other text.
    const std::vector<std::string> expected = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
        "<ServiceInterfaceDefinition xmlns:xsi=\"x\" Identifier=\"APP 2021-02-01 "
        "10.15.30\" IdentifierAddress=\"974848\" Specification=\"Spec &amp; 1\" ApplicationDescription=\"APP "
        "2021-02-01 10.15.30\" IsMostSignificantByteFirst=\"true\">",
        "\t<Quillon Handle=\"2230321152\"/>",
        "\t<Item Address=\"950288\" Next=\"1\"/>",
        "\t<CANopen Multiplexor=\"2098945\"/>",  // (7 + 0x2000) * 256 + 1
        "\t<XCP Address=\"974848\"/>",
        "\t<Both Address=\"@AddressFor:PID1.GAIN\"><Quillon Handle=\"2230321152\"/>",
        "\t<Quillon Handle=\"0\"/>",
        long_prefix + "<Quillon Handle=\"2230321152\"/>",
        "\t<Value>2021/02/01</Value>",
        "\t<Value>Calvex</Value>",
        "\t<Value>Quillon Classic v2.05</Value>",
        "\t<Value>" + coder_version_text + "</Value>",
        "</ServiceInterfaceDefinition>",
    };
    EXPECT_EQ(read_file(sid), crlf(expected));
    EXPECT_TRUE(sid_identifiers().empty());  // freed after the copy
    // The fixture does not restore this global, so the test clears it itself.
    platform_name.clear();
}

// Nothing was opened beforehand, so write_final_sid has to write the header as well as the end;
// the root closes right after the settings policies.
TEST_F(SidBuild, RunWithoutDisplayWriterStillGetsADescription) {
    write_final_sid();
    const std::string text = read_file(sid);
    EXPECT_NE(text.find("<SettingsPolicies AllowPartial=\"true\"/>\r\n</ServiceInterfaceDefinition>\r\n"),
              std::string::npos)
        << text;
}

TEST_F(SidBuild, StampSeparatorsBecomeDashesInTheFileNameOnly) {
    // A slash would be taken as a directory separator in a file name. The colons are allowed there
    // and stay, as the name read below shows.
    run_time_stamp = "06/03/15 16:34:08";
    write_final_sid();
    const std::string text = read_file("APP 06-03-15 16:34:08.sid");
    EXPECT_NE(text.find(" Identifier=\"APP 06/03/15 16:34:08\""), std::string::npos) << text;
}

TEST_F(SidBuild, AppinfoReplacesAnOldFileThenAppends) {
    write_file("APP.Appinfo", "left from an earlier run\n");
    // After a reset the first write replaces the file, which removes the line left above, and
    // later writes append.
    reset_appinfo();
    // Each entry is the name, " : " and the value, so a newline as the name gives a blank line
    // before the section title.
    write_appinfo("\n", "_APP_VARS");
    write_appinfo("App Name", "APP");
    EXPECT_EQ(read_file("APP.Appinfo"),
              "\n======================================================\n"
              "         This is a CODER generated file"
              "\n======================================================\n"
              "\n : _APP_VARS\n"
              "App Name : APP\n");
    reset_appinfo();
}

TEST(SidText, QuotesReferencesAndHashNumbers) {
    // The quotes go only when the text both begins and ends with one: "A with a single leading
    // quote stays as it is. A lone quote counts as both ends and leaves nothing.
    const struct {
        const char* in;
        const char* out;
    } quotes[] = {{"\"ABC\"", "ABC"}, {"ABC", "ABC"}, {"\"", ""}, {"", ""}, {"\"A", "\"A"}, {"\"a\"b\"", "a\"b"}};
    for (const auto& q : quotes) EXPECT_EQ(strip_outer_quotes(q.in), q.out) << q.in;

    const std::string long_block(80, 'B');
    // Only the first 71 characters of a reference count, and the cut comes before the split: 65
    // letters, the dot and five more leave FIELD of FIELD_NAME. Of three parts the last is
    // dropped.
    const struct {
        std::string ref, block, field;
    } refs[] = {{"SPEED_CTRL.SETPOINT", "SPEED_CTRL", "SETPOINT"},
                {"SPEED_CTRL", "SPEED_CTRL", ""},
                {"A.B.C", "A", "B"},
                {long_block, std::string(71, 'B'), ""},
                {std::string(65, 'A') + ".FIELD_NAME", std::string(65, 'A'), "FIELD"}};
    for (const auto& r : refs) {
        std::string b, f;
        split_block_field(r.ref, b, f);
        EXPECT_EQ(b, r.block) << r.ref;
        EXPECT_EQ(f, r.field) << r.ref;
    }

    // The text must begin with "#: ", space included, after any outer quotes are removed. Digits
    // are read up to the first other character, so 12ab gives 12. A negative number or one too
    // large for an int gives 0, which therefore cannot be told from a real 0.
    const struct {
        const char* in;
        int n;
    } hashes[] = {{"#: 123", 123},  {"\"#: 123\"", 123}, {"#: 0", 0},         {"#: -5", 0},   {"#:5", 0},
                  {"#: ", 0},       {"#: 12ab", 12},     {"", 0},             {"x#: 1", 0},   {"#:  7", 7},
                  {"#: 99999999999", 0}};
    for (const auto& h : hashes) EXPECT_EQ(parse_hash_number(h.in), h.n) << h.in;
    EXPECT_EQ(parse_hash_number(nullptr), 0);
}

TEST(SidZip, WordsHoldTheBytesInTheTargetsOrder) {
    // 37 is not a multiple of four: nine full words and one with a single byte make ten.
    std::vector<unsigned char> gz(37);
    // Each byte holds its position counted from 1, so a word shows directly which bytes it took
    // and in what order.
    for (size_t i = 0; i < gz.size(); ++i) gz[i] = static_cast<unsigned char>(i + 1);
    gz[0] = 0x1F;
    gz[1] = 0x8B;
    gz[2] = 0x08;
    gz[3] = 0x00;
    // The flag is true for a little-endian target. Bytes 5 to 8 then form 0x08070605, which such a
    // machine stores again as 05 06 07 08, so the memory image equals the input either way.
    const std::vector<unsigned> le = sid_zip_words(gz, true), be = sid_zip_words(gz, false);
    ASSERT_EQ(le.size(), 10u);
    ASSERT_EQ(be.size(), 10u);
    EXPECT_EQ(le[0], 0x00088B1Fu);
    EXPECT_EQ(be[0], 0x1F8B0800u);
    EXPECT_EQ(le[1], 0x08070605u);
    EXPECT_EQ(be[9], 0x25000000u);  // byte 37 then three zero bytes in memory
    EXPECT_EQ(le[9], 0x00000025u);
}

}  // namespace
