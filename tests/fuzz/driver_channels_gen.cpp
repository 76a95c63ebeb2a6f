// Writes, with coder's own generator, the per-pass code of one channel block of each
// driver channel type as C functions over plain variables, for the fuzz target of the
// controller's reader of the driver's words (driver_messages_fuzz.cpp):
//   driver_channels_gen <out.c>
// Each channel's outputs and work fields are variables "c<k>_<FIELD>"; its fixed
// inputs keep their template defaults. The file defines fuzz_channel_count,
// fuzz_channel_run[] (one frame of channel k) and, per channel, the addresses of its
// REAL outputs, which the target checks after every frame. fuzz_channels_reset() sets
// every variable of the file back to its state at load (each input starts there) and
// fuzz_channels_digest() sums them all up, so that a replay can tell whether an
// input's outcome depends on the inputs before it.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "core/blocktree.h"
#include "core/outfiles.h"
#include "core/realconst.h"
#include "io/orv_driver.h"
#include "template_lib.h"

namespace {

const char* const k_types[] = {"DIG_LACT", "DIG_RACT", "DIG_LVLV", "DIG_EBV", "DIG_RVLV"};

// Given values of the fields a template leaves without a default.
std::string given(const std::string& type, const std::string& name) {
    if (name == "DVR_TYPE") return type == "DIG_RVLV" ? "\"TAVREL_A\"" : "\"8\"";
    if (name == "FAIL_STATE") return "\"TO_MIN\"";
    return "10.0";
}

std::string c_type(const template_field* tf) {
    const char letter = tf->values != nullptr && tf->values->text != nullptr ? tf->values->text[0] : 'A';
    return letter == 'A' ? "REAL" : letter == 'B' ? "QXBOOLEAN" : "INTEGER";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: driver_channels_gen <out.c>\n");
        return 2;
    }
    FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) return 1;
    std::deque<block_rec> blocks;
    std::string decls, bodies, tables;
    // Every variable of the file, for the reset and the digest.
    std::vector<std::string> state = {"PageF", "lPageF", "_A" + std::to_string(k_dig_module_address) + "_fail_flag"};
    for (size_t k = 0; k < std::size(k_types); ++k) {
        const template_rec* t = find_template(g_template_library.first, k_types[k]);
        if (t == nullptr) return 1;
        block_rec& b = blocks.emplace_back();
        b.name = b.cname = "CH" + std::to_string(k);
        b.tmpl = t;
        std::vector<std::string> reals;
        for (int pos = 0; pos < template_element_count(t); ++pos) {
            const template_field* tf = template_element(t, pos);
            field_rec f;
            f.tfield = tf;
            f.owner = &b;
            f.name = tf->name;
            const std::string dir = tf->direction != nullptr ? tf->direction : "";
            if (dir == ">" || dir == "=") {
                f.value = "c" + std::to_string(k) + "_" + f.name;
                decls += c_type(tf) + " " + f.value + ";\n";
                state.push_back(f.value);
                if (c_type(tf) == "REAL" && dir == ">") reals.push_back(f.value);
            } else if (tf->default_value != nullptr && *tf->default_value != '\0') {
                f.value = tf->default_value;
            } else {
                f.value = given(k_types[k], f.name);
            }
            b.fields.push_back(f);
        }
        // Four drivers on the board, this one the third, as the driver module places them.
        dig_channel_place place;
        place.driver = 3;
        place.drivers = 4;
        place.base = k_dig_module_base + 0x80u;
        place.module = k_dig_module_address;
        place.page_suffix = "F";
        place.parent = "F";
        FILE* code = std::tmpfile();
        if (code == nullptr) return 1;
        gen_dig_channel_code(code, b, place);
        std::rewind(code);
        bodies += "static void channel" + std::to_string(k) +
                  "(void)\n   {\n   INTEGER ti1=0,ti2=0;\n   unsigned short tus1=0,tus2=0;\n   short ts1=0;\n   REAL tr1=0;\n";
        for (int c = std::fgetc(code); c != EOF; c = std::fgetc(code)) bodies.push_back(static_cast<char>(c));
        std::fclose(code);
        bodies += "   }\n";
        tables += "static REAL* const reals" + std::to_string(k) + "[] = {";
        for (const std::string& r : reals) tables += "&" + r + ",";
        tables += "0};\n";
    }
    std::fprintf(out, "/* Written by driver_channels_gen. */\n#include \"qxtypes.h\"\n#include \"hardware.h\"\n\n");
    gen_realconstant_defines(out);
    std::fprintf(out, "\nunsigned short PageF, lPageF;\nint _A%d_fail_flag = OK;\n", k_dig_module_address);
    std::fprintf(out, "void TavrelKindorFMess1(int driver, int pass);\n\n%s\n%s\n%s", decls.c_str(), bodies.c_str(),
                 tables.c_str());
    std::fprintf(out, "const int fuzz_channel_count = %zu;\n", std::size(k_types));
    std::fprintf(out, "void (*const fuzz_channel_run[])(void) = {");
    for (size_t k = 0; k < std::size(k_types); ++k) std::fprintf(out, "channel%zu,", k);
    std::fprintf(out, "};\nREAL* const* const fuzz_channel_reals[] = {");
    for (size_t k = 0; k < std::size(k_types); ++k) std::fprintf(out, "reals%zu,", k);
    std::fprintf(out, "};\n");
    std::fprintf(out, "\nvoid fuzz_channels_reset(void)\n   {\n");
    for (const std::string& v : state)
        std::fprintf(out, "   %s = %s;\n", v.c_str(), v.find("_fail_flag") != std::string::npos ? "OK" : "0");
    std::fprintf(out, "   }\n\nstatic unsigned long long digest_of(unsigned long long h, const void* p, unsigned long n)\n"
                      "   {\n   const unsigned char* b = (const unsigned char*)p;\n   unsigned long i;\n"
                      "   for (i = 0; i < n; i++)\n      h = (h ^ b[i]) * 1099511628211ULL;\n   return h;\n   }\n\n");
    std::fprintf(out, "unsigned long long fuzz_channels_digest(void)\n   {\n   unsigned long long h = 14695981039346656037ULL;\n");
    for (const std::string& v : state) std::fprintf(out, "   h = digest_of(h, &%s, sizeof %s);\n", v.c_str(), v.c_str());
    std::fprintf(out, "   return h;\n   }\n");
    return std::fclose(out) == 0 ? 0 : 1;
}
