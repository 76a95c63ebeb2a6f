/*
 * Builds XML text and writes it line by line through the shared sid_writer. The attribute helpers
 * append to a list, OpenElement writes that list and pushes the element name, and CloseElement
 * pops the name again, so elements close in reverse order. The depth of the stack also gives the
 * indentation. Strings are escaped and converted from Windows-1252 to UTF-8 on the way. Without an
 * output file the lines are dropped, but the stack still moves.
 */
#include "service/sid_xml.h"

#include <cstring>

#include "core/console.h"
#include "core/settings.h"

SidXmlWriter sid_writer;
const SidAttributeList sid_no_attributes;

namespace {

// Unicode code points of the bytes 0x80 to 0x9F of Windows-1252; 0 where the code
// page has no character.
const unsigned short cp1252_high[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The Unicode replacement character, used for bytes that have no character or may not stand in
// XML.
constexpr unsigned k_replacement = 0xFFFD;

// Three bytes are enough, as the callers' code points come from a byte, the table or
// k_replacement. 0x20AC becomes E2 82 AC.
void append_utf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void write_line(const std::string& line) {
    if (sid_writer.out == nullptr) return;
    std::fwrite(line.data(), 1, line.size(), sid_writer.out);
    std::fwrite("\r\n", 1, 2, sid_writer.out);
}

// One tab for each open element, so the result depends on whether it is called before or after the
// stack changes.
std::string indent() { return std::string(sid_writer._tagStack.size(), '\t'); }

// The value goes in as it is, so text must be escaped beforehand; numbers and true/false need no
// escaping. The leading blank lets the list follow the element name directly.
SidAttributeList& add_raw(SidAttributeList& list, const char* name, const std::string& value) {
    list.text += ' ';
    list.text += name;
    list.text += "=\"";
    list.text += value;
    list.text += '"';
    return list;
}

}  // namespace

std::string SidToUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, since a plain char may be negative above 0x7F and would miss the range
    // tests. Bytes from 0xA0 up equal their code points: 0xE9 becomes C3 A9.
    for (unsigned char c : text) {
        unsigned cp = c;
        // Below 32, XML 1.0 allows only tab, line feed and carriage return.
        if (c < 32 && c != '\t' && c != '\n' && c != '\r') cp = k_replacement;
        else if (c == 0x7F) cp = k_replacement;
        else if (c >= 0x80 && c <= 0x9F) cp = cp1252_high[c - 0x80] != 0 ? cp1252_high[c - 0x80] : k_replacement;
        append_utf8(out, cp);
    }
    return out;
}

// Takes raw text only: a second pass would escape the ampersands again and convert the UTF-8 bytes
// once more.
std::string SidXmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return SidToUtf8(out);
}

std::string sid_general_text(double value) {
    std::string s = format_text("%g", value);
    // The service tools read exponents of three digits: "1e-05" is written "1e-005".
    const size_t e = s.find_first_of("eE");
    if (e != std::string::npos && e + 1 < s.size()) {
        // Zeros go in after the sign, so "1e+20" becomes "1e+020".
        size_t digits = e + 1;
        if (s[digits] == '+' || s[digits] == '-') ++digits;
        while (s.size() - digits < 3) s.insert(digits, 1, '0');
    }
    return s;
}

// Values around 9e20 are matched by a narrow band, because a float does not hold that number
// exactly, and are written out in full digits. Above 99999 "%f" avoids the six significant digits
// of "%g": 1234567 gives "1234567.000000", not "1.23457e+006".
std::string sid_float_text(float value) {
    const double v = value;
    if (v > 8.999e20 && v < 9.001e20) return "900000000000000000000";
    if (v < -8.999e20 && v > -9.001e20) return "-900000000000000000000";
    if (value > 99999.0f) return format_text("%f", v);
    return sid_general_text(v);
}

// Uses the general form without the special cases of sid_float_text, so 9e20 appears here as
// "9e+020". A count of 0 gives the empty text.
std::string FloatListText(int count, const float* values) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += sid_general_text(values[i]);
    }
    return out;
}

std::string IntListText(int count, const int* values) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ' ';
        out += std::to_string(values[i]);
    }
    return out;
}

bool sid_is_empty(const char* text) { return text == nullptr || text[0] == '\0'; }

SidAttributeList& AddAttribute(SidAttributeList& list, const char* name, const std::string& text) {
    return add_raw(list, name, SidXmlEscape(text));
}
// A null pointer gives an attribute with an empty value; the attribute itself is still written.
SidAttributeList& AddAttribute(SidAttributeList& list, const char* name, const char* text) {
    return add_raw(list, name, SidXmlEscape(text != nullptr ? text : ""));
}
SidAttributeList& AddIntAttribute(SidAttributeList& list, const char* name, int value) {
    return add_raw(list, name, std::to_string(value));
}
SidAttributeList& AddUnsignedAttribute(SidAttributeList& list, const char* name, unsigned value) {
    return add_raw(list, name, std::to_string(value));
}
SidAttributeList& AddDoubleAttribute(SidAttributeList& list, const char* name, double value) {
    return add_raw(list, name, sid_general_text(value));
}
SidAttributeList& AddBoolAttribute(SidAttributeList& list, const char* name, bool value) {
    return add_raw(list, name, value ? "true" : "false");
}

void WriteXmlDeclaration() { write_line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); }

// The line is indented before the name is pushed, so the tag stands at its parent's depth plus one
// tab.
void OpenElement(const char* name, const SidAttributeList& attributes) {
    write_line(indent() + "<" + name + attributes.text + ">");
    sid_writer._tagStack.emplace_back(name);
}

void EmptyElement(const char* name, const SidAttributeList& attributes) {
    write_line(indent() + "<" + name + attributes.text + "/>");
}

void CloseElement() {
    // An empty stack means more closes than opens, which is treated as a fatal error.
    if (sid_writer._tagStack.empty()) {
        con_error("Assertion failed: _tagStack.size() > 0, file SidBuild, line 187\n");
        coder_exit(255);
    }
    const std::string name = sid_writer._tagStack.back();
    // Popping before the indent puts the end tag in the same column as its start tag.
    sid_writer._tagStack.pop_back();
    write_line(indent() + "</" + name + ">");
}

// Empty text leaves the whole element out. The element is complete on one line, so the stack is
// not touched.
void TextElement(const char* name, const std::string& text) {
    if (text.empty()) return;
    write_line(indent() + "<" + name + ">" + SidXmlEscape(text) + "</" + name + ">");
}

void IntText(const char* name, int value) { TextElement(name, std::to_string(value)); }
void FloatText(const char* name, float value) { TextElement(name, sid_float_text(value)); }
void BoolText(const char* name, bool value) { TextElement(name, value ? "true" : "false"); }

// Only forgets the file pointer; it does not close the file.
void reset_sid_writer() {
    sid_writer.out = nullptr;
    sid_writer._tagStack.clear();
}
