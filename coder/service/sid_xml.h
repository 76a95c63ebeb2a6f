// The streaming XML writer of the service-interface description: one element per
// line, indented by one tab per open element, CR LF line ends, UTF-8 text, and the
// number, boolean and float texts that the service tools read.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// An attribute list under construction: " name=\"value\"" per attribute, in order.
struct SidAttributeList {
    std::string text;
};
// The empty list, for elements without attributes.
extern const SidAttributeList sid_no_attributes;

// Each appends one attribute and returns the list, so that calls chain.
SidAttributeList& AddAttribute(SidAttributeList& list, const char* name, const std::string& text);
SidAttributeList& AddAttribute(SidAttributeList& list, const char* name, const char* text);
SidAttributeList& AddIntAttribute(SidAttributeList& list, const char* name, int value);
SidAttributeList& AddUnsignedAttribute(SidAttributeList& list, const char* name, unsigned value);
SidAttributeList& AddDoubleAttribute(SidAttributeList& list, const char* name, double value);
SidAttributeList& AddBoolAttribute(SidAttributeList& list, const char* name, bool value);

// The writer: the output stream (not owned; null writes nothing) and the names of
// the open elements, innermost last.
struct SidXmlWriter {
    FILE* out = nullptr;
    std::vector<std::string> _tagStack;
};
extern SidXmlWriter sid_writer;

void WriteXmlDeclaration();
void OpenElement(const char* name, const SidAttributeList& attributes);
void EmptyElement(const char* name, const SidAttributeList& attributes);
// Closes the innermost open element; with none open the run stops (a programming error).
void CloseElement();
// "<name>text</name>"; nothing at all for an empty text.
void TextElement(const char* name, const std::string& text);
void IntText(const char* name, int value);
void FloatText(const char* name, float value);
void BoolText(const char* name, bool value);

bool sid_is_empty(const char* text);

// Entities for & < > and ", then the text converted to UTF-8.
std::string SidXmlEscape(const std::string& text);
// The host's 8-bit text (Windows-1252) as UTF-8. Bytes that are no character of that
// code page, and control characters that XML cannot hold (all below 32 except TAB,
// LF and CR), become U+FFFD, so every text stays well-formed XML.
std::string SidToUtf8(const std::string& text);

// %g with six significant digits and an exponent of at least three digits ("1e-005").
std::string sid_general_text(double value);
// A single float as FloatText writes it: the sentinels +-9e20 as whole numbers, fixed
// notation with six decimals above 99999, the general form otherwise.
std::string sid_float_text(float value);
// Values in the general form, separated by one blank.
std::string FloatListText(int count, const float* values);
std::string IntListText(int count, const int* values);

// Back to program start (no stream, nothing open); for tests.
void reset_sid_writer();
