/*
 * Produces the service-interface description, an XML file, in one of two ways chosen by
 * sid_template_mode. In mode 0, SidOpen opens the file and the root element, the item calls write
 * their elements through the shared sid_writer, and SidClose ends the file. In the other mode the
 * same calls only record handles and addresses in an identifier table, and write_final_sid then
 * copies a template, putting the recorded values in place of its tags. SidOpen has to come before
 * the items, and the mode must stay the same until write_final_sid is done.
 */
#include "service/sid_build.h"

#include <cfloat>
#include <climits>
#include <cstring>

#include "core/console.h"
#include "core/settings.h"
#include "core/outfiles.h"
#include "service/sid_text.h"
#include "service/sid_xml.h"

// Zero writes the description directly; any other value collects identifiers for the template.
int sid_template_mode = 0;

namespace {

// Owned here, while sid_writer.out refers to the same stream. Each place that closes it therefore
// also calls reset_sid_writer.
FILE* sid_file = nullptr;
// The description of a big application has tens of megabytes; a static buffer lasts
// until the process has ended, so a description still open at an exit is flushed too.
char sid_file_buffer[1 << 16];
// Set at the start of SidOpen, even if opening then fails, and also in template mode, where
// sid_file stays null. It tells that an attempt was made, not that a file is open.
bool sid_opened = false;
// Names of the namespaces now open, outermost first. SidLookupTable joins them into the full path
// of its output array.
std::vector<std::string> sid_namespace_path;

// The identifier table of template mode.
struct identifier_table {
    // While false, adding and finding both return 0 without touching the records.
    bool allocated = false;
    // Upper limit on the number of records, set by SidOpen; it is not the vector's own capacity.
    size_t capacity = 0;
    std::vector<sid_identifier> records;
    // Index of the last record found. The next search starts there, so several tags for one
    // record, or tags in the order of registration, are found quickly.
    size_t find_cursor = 0;
};
identifier_table ids;

constexpr int k_time_minimum_none = 946684800;  // 2000-01-01 00:00:00 in seconds since 1970

// Nearly every public call tests this first: in template mode it records its identifiers, or does
// nothing, and reports success.
bool writing() { return sid_template_mode == 0; }

// Level 0 means no protection, and no Security element is written for it.
void security(unsigned level, const char* operation) {
    if (level == 0 || !writing()) return;
    SidAttributeList a;
    AddAttribute(a, "Operation", operation);
    AddIntAttribute(a, "Level", static_cast<int>(level));
    EmptyElement("Security", a);
}

// Does not test the mode itself, so callers have to return in template mode before they get here.
void properties(const char* element, unsigned handle) {
    OpenElement(element, sid_no_attributes);
    SidAttributeList a;
    AddUnsignedAttribute(a, "Handle", handle);
    EmptyElement("Quillon", a);
    CloseElement();
}

void communication(unsigned handle) { properties("CommunicationProperties", handle); }

// <DataItem Name=.. [Access="ReadWrite" [Address=..]]>
void open_data_item(const std::string& name, bool writable, unsigned address, bool with_address) {
    // The element is left open for the caller to add its children and close it. A read-only item
    // gets neither Access nor Address, and address 0 counts as no address.
    SidAttributeList a;
    AddAttribute(a, "Name", name);
    if (writable) {
        AddAttribute(a, "Access", "ReadWrite");
        if (with_address && address != 0) AddUnsignedAttribute(a, "Address", address);
    }
    OpenElement("DataItem", a);
}

void register_item(const sid_item& item, unsigned address, unsigned sub_index) {
    // With name_in_identifier the item is found under a tag of the form identifier.name, otherwise
    // under the identifier alone. The sub-index goes into the CAN multiplexor.
    SidAddIdentifier(item.identifier_name, item.name_in_identifier ? item.name : std::string(), item.handle, address,
                     item.mux_number, sub_index);
}

void int_limit(const char* element, int value) {
    OpenElement(element, sid_no_attributes);
    IntText("Constant", value);
    CloseElement();
}

void float_limit(const char* element, float value) {
    OpenElement(element, sid_no_attributes);
    FloatText("Constant", value);
    CloseElement();
}

void write_bytes(FILE* out, const std::string& text) { std::fwrite(text.data(), 1, text.size(), out); }

// Reads one whole line (without its line end); false at the end of the file.
bool read_line(FILE* in, std::string& line) {
    line.clear();
    int c;
    // Tells an empty line from the end of the file: a lone line feed leaves line empty but returns
    // true. A last line without a line feed is returned as well.
    bool any = false;
    while ((c = std::fgetc(in)) != EOF) {
        any = true;
        if (c == '\n') break;
        line += static_cast<char>(c);
    }
    // Drops the carriage return, since copy_template adds its own line end. Templates with either
    // kind of line end give the same output.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// Placeholder kinds of the template: the text before the marker, and what replaces it.
enum class tag_value { handle, address, can_mux };
// Each pattern ends with the colon before the tag, and resolve_sid_tag relies on that colon to
// find where the tag starts.
struct placeholder {
    const char* pattern;
    tag_value value;
};
const placeholder placeholders[] = {
    {"<Quillon Handle=\"@HandleFor:", tag_value::handle},
    {"Address=\"@AddressFor:", tag_value::address},
    {"<CANopen Multiplexor=\"@CANMuxFor:", tag_value::can_mux},
    {"<XCP Address=\"@XcpAddressFor:", tag_value::address},
};

// Rewrites the placeholder that starts at `at` (the pattern's position): from its at
// sign on, the value of the tag, then whatever followed the tag.
void resolve_sid_tag(std::string& piece, size_t at, tag_value kind) {
    // For <Quillon Handle="@HandleFor:Pump.Speed"/> the tag runs from behind the colon to the next
    // quote, giving Pump.Speed. With handle 1234 the line becomes <Quillon Handle="1234"/>,
    // because the text before the at sign and from the quote on is kept.
    const size_t sign = piece.find('@', at);
    const size_t colon = piece.find(':', sign);
    size_t quote = piece.find('"', colon + 1);
    // Without a closing quote the tag takes the rest of the line, and nothing is put back behind
    // the value.
    if (quote == std::string::npos) quote = piece.size();
    const std::string tag = piece.substr(colon + 1, quote - colon - 1);
    unsigned handle = 0, address = 0, can_mux = 0, mux = 0;
    // An unknown tag becomes 0 with a warning and the run goes on, so one missing item does not
    // cost the whole description.
    std::string value = "0";
    if (SidFindIdentifier(tag, &handle, &address, &can_mux, &mux) != 0) {
        const unsigned v = kind == tag_value::handle ? handle : kind == tag_value::address ? address : can_mux;
        value = std::to_string(v);
    } else {
        con_error("\n\n\nWarning:  Couldn't find SID address/handle for tag \"%s\"\n\n\n", tag.c_str());
    }
    piece = piece.substr(0, sign) + value + piece.substr(quote);
}

std::string root_attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// Where ` name="value"` stands whole in a tag: the blank before it, its opening quote
// and one past its closing quote; `at` is npos when it is not there.
struct attribute_span {
    size_t at = std::string::npos, open = 0, end = 0;
};

attribute_span find_attribute(const std::string& tag, const char* name) {
    attribute_span a;
    // The blank in front keeps the search from matching the tail of a longer attribute name.
    const size_t at = tag.find(std::string(" ") + name + "=");
    if (at == std::string::npos) return a;
    const size_t open = tag.find('"', at);
    const size_t close = open == std::string::npos ? std::string::npos : tag.find('"', open + 1);
    // If either quote is missing, the span is returned with at still npos, so callers need to test
    // at alone.
    if (close == std::string::npos) return a;
    a.at = at;
    a.open = open;
    a.end = close + 1;
    return a;
}

// One template line as it goes into the description.
std::string rewrite_template_line(std::string piece, const std::string& identifier) {
    if (piece.find("<ServiceInterfaceDefinition ") != std::string::npos) {
        // The root keeps the template's own value of this attribute.
        const char* const kept = "Specification";
        std::string kept_value;
        const attribute_span given = find_attribute(piece, kept);
        // The length leaves out both quotes: for open 17 and end 20 it is 20 - 17 - 2 = 1
        // character from position 18. The value is already XML text and is not escaped again.
        if (given.at != std::string::npos) kept_value = piece.substr(given.open + 1, given.end - given.open - 2);
        const size_t id = piece.find(" Identifier=");
        // Everything from Identifier to the end of the line is replaced by the attributes built
        // here, so the root's start tag is expected on one line. Attributes in front of Identifier
        // stay, and without an Identifier the line is left as it is.
        if (id != std::string::npos) {
            const std::string ident = SidXmlEscape(identifier);
            std::string head = piece.substr(0, id);
            // The kept attribute is written again below, after the identifier; where it
            // stood before, it goes, since an attribute given twice makes the file no XML.
            const attribute_span before = find_attribute(head, kept);
            if (before.at != std::string::npos) head.erase(before.at, before.end - before.at);
            piece = head + root_attribute("Identifier", ident) +
                    root_attribute("IdentifierAddress", std::to_string(k_sid_identifier_address)) +
                    root_attribute(kept, kept_value) + root_attribute("ApplicationDescription", ident) +
                    root_attribute("IsMostSignificantByteFirst", "true") + ">";
        }
    }
    // Both kinds of replacement below start at an at sign, so other lines leave early.
    if (piece.find('@') == std::string::npos) return piece;
    for (const placeholder& p : placeholders) {
        // The first pattern that matches ends the work on the line, so one placeholder per line is
        // resolved.
        const size_t at = piece.find(p.pattern);
        if (at != std::string::npos) {
            resolve_sid_tag(piece, at, p.value);
            return piece;
        }
    }
    const std::pair<const char*, std::string> system_values[] = {
        {"<Value>@SystemProductName", SidXmlEscape(platform_name)},
        {"<Value>@SystemOSVersion", SidXmlEscape(coder_version_text)},
        {"<Value>@SystemOSReleaseDate", "2021/02/01"},
        {"<Value>@SystemQuillonVersion", "Quillon Classic v2.05"},
    };
    for (const auto& [pattern, value] : system_values) {
        const size_t at = piece.find(pattern);
        // The rest of the line after the pattern is dropped and the closing tag written anew, so a
        // Value element has to stand whole on its line.
        if (at != std::string::npos) return piece.substr(0, at) + "<Value>" + value + "</Value>";
    }
    return piece;
}

// Needs the identifier table still filled, so write_final_sid frees it only afterwards. Failure to
// open, read or close a file ends the run with exit code 2.
void copy_template() {
    const std::string identifier = make_app_name_date();
    const std::string out_name = sid_file_name();
    FILE* out = std::fopen(output_path(out_name).c_str(), "wb");
    if (out == nullptr) {
        con_error("Error:  Couldn't open file \"%s\" for writing.\n", out_name.c_str());
        coder_exit(2);
    }
    FILE* in = open_kepsid_template();
    if (in == nullptr) {
        std::fclose(out);
        con_error("Error:  Couldn't open file \"%s.kepsid\" for reading.\n", app_base_name.c_str());
        coder_exit(2);
    }
    std::string line;
    while (read_line(in, line)) write_bytes(out, rewrite_template_line(line, identifier) + "\r\n");
    // The reading loop stops alike at the end of the file and at a read error. The error flag
    // tells them apart and has to be read before the stream is closed.
    const bool read_failed = std::ferror(in) != 0;
    std::fclose(in);
    // Closing writes out the last buffered bytes, so a failure may show up only here. It stands
    // first in the test so that the file is closed even after a read error.
    if (std::fclose(out) != 0 || read_failed) {
        con_error("Error:  Couldn't write file \"%s\".\n", out_name.c_str());
        coder_exit(2);
    }
}

}  // namespace

std::string sid_file_name() { return sid_file_identifier(make_app_name_date()) + ".sid"; }

bool sid_is_open() { return sid_opened; }

// Starts a description. Template mode sets up an empty identifier table and creates no file;
// otherwise the file, the root element and two fixed child elements are written. Returns 0 when
// the identifier is empty or the file cannot be opened.
int SidOpen(const std::string& identifier, unsigned identifier_address, bool msb_first, int output_fields) {
    sid_opened = true;
    if (!writing()) {
        ids = identifier_table{};
        ids.allocated = true;
        // A negative field count is taken as 0, and 5000 records are added on top: 300 output
        // fields give room for 5300.
        ids.capacity = static_cast<size_t>(output_fields > 0 ? output_fields : 0) + 5000;
        // Memory is reserved for at most 100000 records at first. Above that the vector grows as
        // records arrive, up to capacity.
        ids.records.reserve(ids.capacity < 100000 ? ids.capacity : 100000);
        // Makes the description's own identifier address available to the template under the tag
        // SidIdentifier.
        SidAddIdentifier("SidIdentifier", "", 0, identifier_address, 0, 1);
        return 1;
    }
    if (sid_file != nullptr) {
        std::fclose(sid_file);
        sid_file = nullptr;
        reset_sid_writer();
    }
    // The identifier is the base name and the run's stamp: on this host a backslash
    // is a character of a name, and a path separator in the stamp is written '-' in
    // the file name only, so the whole identifier names the file.
    const std::string& ident = identifier;
    if (ident.empty()) {
        con_error("Assertion failed: SidOpen: identifier must be defined, file SidBuild, line 315\n");
        return 0;
    }
    const std::string name = sid_file_identifier(ident) + ".sid";
    sid_file = std::fopen(output_path(name).c_str(), "wb");
    if (sid_file == nullptr) return 0;
    // The buffer has to be set after opening and before the first output on the stream.
    std::setvbuf(sid_file, sid_file_buffer, _IOFBF, sizeof sid_file_buffer);
    sid_writer.out = sid_file;
    // SidClose closes elements until this stack is empty, so a name left over from an earlier
    // description would put a stray end tag into this one.
    sid_writer._tagStack.clear();
    WriteXmlDeclaration();
    SidAttributeList a;
    AddAttribute(a, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    AddAttribute(a, "xsi:noNamespaceSchemaLocation", "Sid18.xsd");
    AddAttribute(a, "Identifier", ident);
    AddUnsignedAttribute(a, "IdentifierAddress", identifier_address);
    AddAttribute(a, "Specification", ident);
    AddAttribute(a, "ApplicationDescription", ident);
    AddBoolAttribute(a, "isMostSignificantByteFirst", msb_first);
    OpenElement("ServiceInterfaceDefinition", a);
    SidAttributeList nv;
    EmptyElement("NonVolatileProtocol", AddAttribute(nv, "Type", "QuillonSaveValues"));
    SidAttributeList sp;
    EmptyElement("SettingsPolicies", AddAttribute(sp, "AllowPartial", "true"));
    return 1;
}

// Returns 1 when there is nothing to close, so a second call does no harm. A write error ends the
// run with exit code 2.
int SidClose() {
    if (!writing()) return 1;
    if (sid_file == nullptr) return 1;
    // Every element still open is closed, so the description is always well-formed.
    while (!sid_writer._tagStack.empty()) CloseElement();
    // The error flag holds failures of earlier writes and is gone once the stream is closed; the
    // result of fclose covers the final flush.
    const bool failed = std::ferror(sid_file) != 0;
    const int closed = std::fclose(sid_file);
    sid_file = nullptr;
    reset_sid_writer();
    if (failed || closed != 0) {
        con_error("Error:  Couldn't write file \"%s\".\n", sid_file_name().c_str());
        coder_exit(2);
    }
    return 1;
}

int SidSecurityProtocolMsg(int count, const sid_level_entry* levels) {
    if (!writing()) return 1;
    if (count < 1) return 0;
    SidAttributeList a;
    OpenElement("SecurityProtocol-QuillonMsg", AddAttribute(a, "Type", "Quillon"));
    for (int i = 0; i < count; ++i) {
        SidAttributeList l;
        AddIntAttribute(l, "Number", levels[i].number);
        EmptyElement("Level", AddAttribute(l, "Name", levels[i].name));
    }
    CloseElement();
    return 1;
}

// The account-based element does not depend on the commands: with a count of 0 it is still
// written, although the call then returns 0.
int SidSecurityAccountBased(int count, const sid_level_entry* commands, int account_based) {
    if (!writing()) return 1;
    if (account_based > 0) EmptyElement("SecurityProtocol-AccountBased", sid_no_attributes);
    if (count < 1) return 0;
    OpenElement("CommandSecurityLevels", sid_no_attributes);
    for (int i = 0; i < count; ++i) {
        SidAttributeList c;
        AddAttribute(c, "Name", commands[i].name);
        EmptyElement("Command", AddIntAttribute(c, "Level", commands[i].number));
    }
    CloseElement();
    return 1;
}

int SidBeginNamespace(const std::string& name) {
    if (!writing()) return 1;
    SidAttributeList a;
    OpenElement("Namespace", AddAttribute(a, "Name", name));
    // The path grows after the element is opened and shrinks in SidEndNamespace, so both calls
    // have to be paired. Template mode leaves the path alone, as no lookup table is written there.
    sid_namespace_path.push_back(name);
    return 1;
}

int SidEndNamespace() {
    if (!writing()) return 1;
    // Closes whatever element is innermost, so items and event statuses inside the namespace must
    // be closed by then.
    CloseElement();
    if (!sid_namespace_path.empty()) sid_namespace_path.pop_back();
    return 1;
}

// names needs count + 1 entries, because the one behind the last value is the text for any other
// value. With count 2, the names Off, On, Unknown and the values 0, 1, Unknown becomes Else.
int SidEnumeration(const std::string& name, int count, const std::string* names, const int* values) {
    if (!writing()) return 1;
    if (count < 1) return 0;
    SidAttributeList a;
    AddAttribute(a, "Name", name);
    OpenElement("Enumeration", AddAttribute(a, "Else", names[count]));
    for (int i = 0; i < count; ++i) {
        SidAttributeList e;
        AddAttribute(e, "Name", names[i]);
        EmptyElement("Element", AddIntAttribute(e, "Value", values[i]));
    }
    CloseElement();
    return 1;
}

int SidInvokeDataItem(const std::string& function, const std::string& invoke_value, double timeout,
                      const std::string& item_name, const sid_item& item) {
    if (!writing()) {
        // The tag uses the function's name and not item_name, and the address is 0 because this
        // item has none.
        SidAddIdentifier(item.identifier_name, item.name_in_identifier ? function : std::string(), item.handle, 0,
                         item.mux_number, 1);
        return 1;
    }
    SidAttributeList f;
    AddAttribute(f, "Name", function);
    AddAttribute(f, "InvokeValue", invoke_value);
    OpenElement("MomentaryFunction", AddDoubleAttribute(f, "TimeoutTime", timeout));
    sid_namespace_path.push_back(function);
    SidAttributeList i;
    AddAttribute(i, "Name", item_name);
    OpenElement("InvokeDataItem", AddAttribute(i, "Access", "DeviceOnlyWrite"));
    SidAttributeList b;
    EmptyElement("Boolean", AddAttribute(b, "Size", "8"));
    communication(item.handle);
    security(item.level, "Write");
    TextElement("Description", item.description);
    // Two elements are open here: this closes InvokeDataItem and the next call closes
    // MomentaryFunction.
    CloseElement();
    CloseElement();
    sid_namespace_path.pop_back();
    return 1;
}

// A null write makes the item read-only. The read level comes from the item and the write level
// from write, so the two can differ.
int SidIntegerItem(const sid_item& item, int minimum, int maximum, const std::string& enumeration,
                   const sid_int_write* write) {
    if (!writing()) {
        register_item(item, write != nullptr ? write->address : 0, 1);
        return 1;
    }
    open_data_item(item.name, write != nullptr, write != nullptr ? write->address : 0, true);
    SidAttributeList t;
    if (!enumeration.empty()) AddAttribute(t, "Enumeration", enumeration);
    EmptyElement("Integer", AddAttribute(t, "Size", "32"));
    communication(item.handle);
    TextElement("Units", item.units);
    if (write != nullptr) IntText("InitialValue", write->initial);
    // On a read-only item equal limits mean no range, so 0 and 0 write nothing while 0 and 100
    // write both. A writable item with 0 and 0 does get both limits. INT_MIN and INT_MAX stand for
    // an open end, and an enumerated item gets no limits.
    if (write != nullptr || minimum != maximum) {
        if (minimum != INT_MIN && enumeration.empty()) int_limit("Minimum", minimum);
        if (maximum != INT_MAX && enumeration.empty()) int_limit("Maximum", maximum);
    }
    security(item.level, "Read");
    if (write != nullptr) security(write->level, "Write");
    TextElement("Description", item.description);
    CloseElement();
    return 1;
}

int SidFloatItem(const sid_item& item, float minimum, float maximum, const sid_float_write* write) {
    if (!writing()) {
        // Float items register with sub-index 2 where the other items use 1, so their CAN
        // multiplexor ends in 2.
        register_item(item, write != nullptr ? write->address : 0, 2);
        return 1;
    }
    open_data_item(item.name, write != nullptr, write != nullptr ? write->address : 0, true);
    SidAttributeList t;
    EmptyElement("Float", AddAttribute(t, "Precision", "Single"));
    communication(item.handle);
    TextElement("Units", item.units);
    if (write != nullptr) FloatText("InitialValue", write->initial);
    if (write != nullptr || minimum != maximum) {
        // An open end is marked by exactly -FLT_MAX or FLT_MAX; any other value, however large, is
        // written as a limit.
        if (minimum != -FLT_MAX) float_limit("Minimum", minimum);
        if (maximum != FLT_MAX) float_limit("Maximum", maximum);
    }
    security(item.level, "Read");
    if (write != nullptr) security(write->level, "Write");
    TextElement("Description", item.description);
    CloseElement();
    return 1;
}

int SidBooleanItem(const sid_item& item, const std::string& enumeration, const sid_int_write* write) {
    if (!writing()) {
        register_item(item, write != nullptr ? write->address : 0, 1);
        return 1;
    }
    open_data_item(item.name, write != nullptr, write != nullptr ? write->address : 0, true);
    SidAttributeList t;
    if (!enumeration.empty()) AddAttribute(t, "Enumeration", enumeration);
    EmptyElement("Boolean", AddAttribute(t, "Size", "8"));
    communication(item.handle);
    TextElement("Units", item.units);
    // An enumerated boolean gets no InitialValue, even when it is writable.
    if (write != nullptr && enumeration.empty()) BoolText("InitialValue", write->initial != 0);
    security(item.level, "Read");
    if (write != nullptr) security(write->level, "Write");
    TextElement("Description", item.description);
    CloseElement();
    return 1;
}

int SidDateTimeItem(const sid_item& item, int minimum, int maximum, const sid_time_write* write, bool time_span) {
    if (!writing()) {
        // Date and time items are registered and written without an address.
        register_item(item, 0, 1);
        return 1;
    }
    open_data_item(item.name, write != nullptr, 0, false);
    SidAttributeList t;
    EmptyElement("QXTime", AddAttribute(t, "Type", time_span ? "TimeSpan" : "DateTime"));
    communication(item.handle);
    TextElement("Units", item.units);
    if (write != nullptr) {
        const int initial[2] = {write->initial_sec, write->initial_usec};
        TextElement("InitialValue", IntListText(2, initial));
        // Times are pairs of seconds and microseconds, and the limits are whole seconds with 0
        // microseconds. A minimum of k_time_minimum_none or a maximum of -1 leaves that limit out,
        // and a read-only item gets neither.
        const int lo[2] = {minimum, 0};
        const int hi[2] = {maximum, 0};
        if (minimum != k_time_minimum_none) {
            OpenElement("Minimum", sid_no_attributes);
            TextElement("Constant", IntListText(2, lo));
            CloseElement();
        }
        if (maximum != -1) {
            OpenElement("Maximum", sid_no_attributes);
            TextElement("Constant", IntListText(2, hi));
            CloseElement();
        }
    }
    security(item.level, "Read");
    if (write != nullptr) security(write->level, "Write");
    TextElement("Description", item.description);
    CloseElement();
    return 1;
}

int SidStringItem(const sid_item& item, const sid_string_write* write) {
    if (!writing()) {
        register_item(item, write != nullptr ? write->address : 0, 1);
        return 1;
    }
    open_data_item(item.name, write != nullptr, write != nullptr ? write->address : 0, true);
    SidAttributeList t;
    EmptyElement("String", AddAttribute(t, "MaximumSize", "40"));
    communication(item.handle);
    if (write != nullptr) TextElement("InitialValue", write->initial);
    TextElement("Description", item.description);
    security(item.level, "Read");
    if (write != nullptr) security(write->level, "Write");
    CloseElement();
    return 1;
}

int SidConstantString(const std::string& name, const std::string& value) {
    if (!writing()) return 1;
    SidAttributeList a;
    OpenElement("Constant", AddAttribute(a, "Name", name));
    EmptyElement("String", sid_no_attributes);
    TextElement("Value", value);
    CloseElement();
    return 1;
}

int SidFloatArrayItem(const sid_float_array& array) {
    if (!writing()) {
        SidAddIdentifier(array.identifier_name, array.name, array.handle, array.address, 0, 1);
        return 1;
    }
    // Initial values are what makes an array writable. An array without them is written read-only,
    // and its minimum, maximum and write level are not used.
    const bool writable = !array.initial.empty();
    open_data_item(array.name, writable, array.address, true);
    SidAttributeList s;
    OpenElement("Array", AddIntAttribute(s, "Size", array.size));
    SidAttributeList f;
    EmptyElement("Float", AddAttribute(f, "Precision", "Single"));
    CloseElement();
    communication(array.handle);
    TextElement("Units", array.units);
    if (writable) {
        TextElement("InitialValue", FloatListText(static_cast<int>(array.initial.size()), array.initial.data()));
        float_limit("Minimum", array.minimum);
        float_limit("Maximum", array.maximum);
    }
    security(array.read_level, "Read");
    if (writable) security(array.write_level, "Write");
    TextElement("Description", array.description);
    CloseElement();
    return 1;
}

int SidLookupTable(const sid_float_array& array, int count, const sid_lookup_index* indexes) {
    // Runs in both modes, so in template mode the array is still registered although the
    // LookupTable element is not written.
    SidFloatArrayItem(array);
    if (!writing()) return 1;
    std::string output;
    // With the namespaces Engine and Fuel open and an array named Map, the path becomes
    // Engine.Fuel.Map. The call therefore has to come while the array's namespaces are still open.
    for (const std::string& n : sid_namespace_path) output += n + ".";
    output += array.name;
    SidAttributeList a;
    OpenElement("LookupTable", AddAttribute(a, "OutputArray", output));
    for (int i = 0; i < count; ++i) {
        SidAttributeList x;
        AddAttribute(x, "Name", indexes[i].name);
        EmptyElement("Index", AddAttribute(x, "Input", indexes[i].input));
    }
    CloseElement();
    return 1;
}

// In writing mode the EventStatus element stays open, so that attributes and events can follow
// inside it until SidEndEventStatus.
int SidEventStatus(const sid_event_status& status) {
    if (!writing()) {
        SidAddIdentifier(status.identifier_name, "", status.handle, status.address, 0, 1);
        SidAddIdentifier(status.identifier_name, "StateCommunicationProperties", status.state_handle,
                         status.state_address, 0, 1);
        // A handle of 0 means the block has no command channel, and the same holds for the
        // selector below. Neither is then registered or written.
        if (status.command_handle != 0)
            SidAddIdentifier(status.identifier_name, "CommandCommunicationProperties", status.command_handle,
                             status.command_address, 0, 1);
        if (status.selector_handle != 0)
            SidAddIdentifier(status.identifier_name, "SelectorCommunicationProperties", status.selector_handle,
                             status.selector_address, 0, 1);
        return 1;
    }
    SidAttributeList a;
    OpenElement("EventStatus", AddAttribute(a, "Name", status.name));
    communication(status.handle);
    properties("StateCommunicationProperties", status.state_handle);
    if (status.command_handle != 0) properties("CommandCommunicationProperties", status.command_handle);
    if (status.selector_handle != 0) properties("SelectorCommunicationProperties", status.selector_handle);
    security(status.read_level, "Read");
    security(status.write_level, "Write");
    return 1;
}

namespace {
// An Attribute element holding one empty type element.
int type_attribute(const std::string& name, bool is_const, const char* type, const SidAttributeList& type_attributes) {
    // The callers build the type's attribute list before this test, which has no effect on any
    // output in template mode.
    if (!writing()) return 1;
    SidAttributeList a;
    AddAttribute(a, "Name", name);
    OpenElement("Attribute", AddBoolAttribute(a, "IsConst", is_const));
    EmptyElement(type, type_attributes);
    CloseElement();
    return 1;
}
}  // namespace

int SidIntegerAttribute(const std::string& name, bool is_const) {
    SidAttributeList t;
    return type_attribute(name, is_const, "Integer", AddAttribute(t, "Size", "32"));
}

int SidDateTimeAttribute(const std::string& name) {
    SidAttributeList t;
    return type_attribute(name, false, "QXTime", AddAttribute(t, "Type", "DateTime"));
}

int SidStringAttribute(const std::string& name) { return type_attribute(name, true, "String", sid_no_attributes); }

int SidEvent(int identifier, const std::string& text, int count, const std::string* constants) {
    if (!writing()) return 1;
    SidAttributeList a;
    OpenElement("Event", AddIntAttribute(a, "Identifier", identifier));
    // An empty text becomes a single blank, so the first Constant has content. The further
    // constants carry no names, so their order alone tells them apart.
    TextElement("Constant", text.empty() ? std::string(" ") : text);
    for (int i = 0; i < count; ++i) TextElement("Constant", constants[i]);
    CloseElement();
    return 1;
}

int SidEndEventStatus() {
    if (!writing()) return 1;
    CloseElement();
    return 1;
}

int SidAddIdentifier(const std::string& name, const std::string& field, unsigned handle, unsigned address,
                     unsigned mux_number, unsigned sub_index) {
    // A record beyond the capacity is not stored and 0 is returned, as it is before SidOpen has
    // set up the table.
    if (!ids.allocated || ids.records.size() >= ids.capacity) return 0;
    sid_identifier r;
    r.name = name;
    r.field = field;
    r.handle = handle;
    r.address = address;
    // The index starts at 0x2000 and the sub-index takes the lowest byte: multiplexor number 5
    // with sub-index 1 gives 0x200501. Numbers from 0x4000 on, or a sub-index of 0, leave can_mux
    // at the record's initial value.
    if (mux_number < 0x4000 && sub_index != 0) r.can_mux = (mux_number + 0x2000) * 256 + sub_index;
    r.mux_number = mux_number;
    ids.records.push_back(std::move(r));
    return 1;
}

int SidFindIdentifier(const std::string& text, unsigned* handle, unsigned* address, unsigned* can_mux,
                      unsigned* mux_number) {
    if (!ids.allocated) return 0;
    const size_t n = ids.records.size();
    auto matches = [&](const sid_identifier& r) {
        // A record without a field matches its bare name. The other case compares name, dot and
        // field in place: Pump.Speed has 4 + 1 + 5 characters.
        if (r.field.empty()) return r.name == text;
        return text.size() == r.name.size() + 1 + r.field.size() && text.compare(0, r.name.size(), r.name) == 0 &&
               text[r.name.size()] == '.' && text.compare(r.name.size() + 1, std::string::npos, r.field) == 0;
    };
    for (size_t k = 0; k < n; ++k) {
        // The search wraps round once: with 5 records and the cursor at 3 the order is 3, 4, 0, 1,
        // 2. With duplicates the first one from the cursor on wins. An empty table skips the loop,
        // so there is no division by zero.
        const size_t i = (ids.find_cursor + k) % n;
        const sid_identifier& r = ids.records[i];
        if (!matches(r)) continue;
        ids.find_cursor = i;
        *handle = r.handle;
        *address = r.address;
        *can_mux = r.can_mux;
        *mux_number = r.mux_number;
        return 1;
    }
    // The four outputs are left as the caller set them when nothing matches.
    return 0;
}

// The table goes back to unallocated, so identifiers added before the next SidOpen are refused.
void SidFreeIdentifiers() { ids = identifier_table{}; }

// A reference into the live table: adding records, SidOpen, SidFreeIdentifiers and reset_sid_build
// change what it shows.
const std::vector<sid_identifier>& sid_identifiers() { return ids.records; }

// Opened in binary, so read_line sees the carriage returns itself. The caller closes the file.
FILE* open_kepsid_template() { return std::fopen((app_base_name + ".kepsid").c_str(), "rb"); }

// Tests by opening the file, so a template that exists but cannot be read counts as missing.
int kepsid_template_exists() {
    FILE* f = open_kepsid_template();
    if (f == nullptr) return 0;
    std::fclose(f);
    return 1;
}

// Last step of a description in either mode, called when the items have been written or
// registered.
void write_final_sid() {
    // A run whose display writer did not start the description still gets one.
    if (!sid_opened) SidOpen(make_app_name_date(), k_sid_identifier_address, true, 0);
    if (writing()) {
        // SidOpen reports a failure only by returning 0; a file still null here turns it into a
        // message and exit code 2.
        if (sid_file == nullptr) {
            con_error("Error:  Couldn't open file \"%s\" for writing.\n", sid_file_name().c_str());
            coder_exit(2);
        }
        SidClose();
    } else {
        copy_template();
        SidFreeIdentifiers();
    }
    // The run's description is done: a later run in the same process starts anew.
    sid_opened = false;
}

int write_final_a2l() { return 0; }

// Drops a description that is still open without completing its elements, and returns the mode,
// path and table to their start values.
void reset_sid_build() {
    if (sid_file != nullptr) std::fclose(sid_file);
    sid_file = nullptr;
    sid_opened = false;
    sid_template_mode = 0;
    sid_namespace_path.clear();
    ids = identifier_table{};
    reset_sid_writer();
}
