// C_FUNCTION and MATLAB blocks: calls of code written outside the block diagram.
//
// A C_FUNCTION block calls one function of a user source or object file, inputs by
// value and outputs by address, and records the file for the build. A MATLAB block
// copies its inputs into the model's input record, lets the model advance, and copies
// the model's outputs and chosen internal signals back.
//
// File, function, model and signal type texts go into the build's file list, the
// linker command file and C identifiers: a file must be a plain name in the working
// directory and the others identifiers, else the run ends with a message.
#include "blocks/blk_usercode.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "core/gen_util.h"
#include "core/build_registry.h"
#include "core/blocktree.h"
#include "core/codeutil.h"
#include "core/console.h"
#include "core/outfiles.h"
#include "core/platform_flags.h"
#include "core/rategroups.h"
#include "core/reader.h"
#include "core/realconst.h"
#include "core/settings.h"
#include "platform/host.h"
#include "template_fields.h"

// gen_matlab adds a row once the code of its block is complete, so a suppressed block leaves none.
// Two blocks with the same model name give two rows.
std::vector<matlab_model> matlab_models;
int matlab_group_index = 0;

namespace {
// Longest file name and longest model name, in characters.
constexpr size_t k_name_max = 60;

// Ends the run with exit code 2, so a caller needs no return after it and may rely on the checked
// text from there on.
[[noreturn]] void refuse_text(const block_rec& b, const char* field, const std::string& text, const char* why) {
    con_error("\n\nError on block: %s.  Its %s \"%s\" %s.\n\n", b.name.c_str(), field, text.c_str(), why);
    coder_exit(2);
}

// The empty text is refused first because the test of s[0] needs a character. The casts to
// unsigned char are needed because the character tests of the C library are undefined for negative
// values, which a char above 127 can have.
bool is_identifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// A file name the build may hand to the compiler and the linker: at most 60
// printable characters, no directory part (so nothing outside the working
// directory), and not a name of a directory itself.
void check_file_name(const block_rec& b, const std::string& name) {
    if (name.empty() || name.size() > k_name_max) refuse_text(b, "FILE", name, "must have 1 to 60 characters");
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Blanks within a name are allowed. The colon is refused along with the slashes because it
        // sets off a drive on Windows.
        if (u < 32 || u > 126 || c == '/' || c == '\\' || c == ':')
            refuse_text(b, "FILE", name, "must name a file of the application's directory, without a path");
    }
    // Both names pass the character test above, so they need a test of their own.
    if (name == "." || name == "..") refuse_text(b, "FILE", name, "must name a file");
}

// Whether the application's directory holds the file `name` as the tool chain finds it
// (without regard to case): a regular file, or a link to one.
bool application_holds(const std::string& name) {
    // The directory is listed instead of opening `name` directly, so that same_user_file decides
    // about upper and lower case. The existence tests then use the entry as the directory spells
    // it, which a host that tells case apart needs.
    for (const std::string& entry : host_list_directory("."))
        if (same_user_file(entry, name) && host_file_exists(entry) && !host_is_directory(entry))
            return true;
    return false;
}

// A block enable that is the constant FALSE (or 0): the block writes no call and the
// build takes no file of it.
bool enable_is_false(const std::string& value) {
    std::string text = trim_right(trim_left(value));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    std::string upper = text;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == "FALSE") return true;
    char* end = nullptr;
    const double x = std::strtod(text.c_str(), &end);
    // The number must take up the whole text: 0 and 0.0 count as false, 0x1 and 0 A do not.
    // Without the test for an empty text an empty enable would count as false too, since strtod
    // then converts nothing, returns 0 and leaves `end` at the end of the text.
    return !text.empty() && end == text.c_str() + text.size() && x == 0.0;
}

// Callback of check_user_files, run for one C_FUNCTION block. The enable is looked at first, so a
// block that is switched off may name a file that does not exist. The field itself keeps its
// quotes here; gen_c_function takes them off later.
void check_user_file(const char*, block_rec* b, void*) {
    if (enable_is_false(gen_field(*b, fld::C_FUNCTION::B_ENABLE).value)) return;
    const std::string name = unquote(gen_field(*b, fld::C_FUNCTION::FILE).value);
    check_file_name(*b, name);
    if (application_holds(name)) return;
    con_error("\n\nError on block: %s%s.  Its FILE \"%s\" names no file of the application's directory.\n\n",
              b->name.c_str(), where_block_read(b->name).c_str(), name.c_str());
    coder_exit(2);
}

// Every group of C_FUNCTION holds its value as the first member of an instance.
constexpr int k_c_value = fld::C_FUNCTION::RPTain_m::A_IN_;
// The loops of gen_c_function read all six groups with the one position k_c_value, so a change of
// the template that moves a value must stop the compilation here.
static_assert(fld::C_FUNCTION::RPTiin_m::I_IN_ == k_c_value && fld::C_FUNCTION::RPTbin_m::B_IN_ == k_c_value &&
              fld::C_FUNCTION::RPTaout_m::A_OUT_ == k_c_value && fld::C_FUNCTION::RPTiout_m::I_OUT_ == k_c_value &&
              fld::C_FUNCTION::RPTbout_m::B_OUT_ == k_c_value);

// Whether the linker command file lists an object for user files of any kind, not just for C
// sources.
bool ld_names_objects() { return platform_flags.cpu_5200_family != 0; }

// Writes the call into the block code and the matching prototype into the header in one walk over
// the groups, so the arguments and the parameter types stay in step. A change to the order or
// number of arguments must be made in both streams.
int gen_c_function(block_rec& b) {
    field_rec& file = gen_field(b, fld::C_FUNCTION::FILE);
    // The unquoted name is stored back into the field, and `name` below refers to that same
    // string.
    file.value = unquote(file.value);
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::C_FUNCTION::B_ENABLE);
    // A suppressed block leaves before its texts are checked and before the linker file and
    // user_c_files get its file.
    if (en == enable_state::suppressed) return 0;
    const std::string& name = file.value;
    check_file_name(b, name);
    const std::string funct = unquote(gen_text(b, fld::C_FUNCTION::FUNCT));
    if (!is_identifier(funct)) refuse_text(b, "FUNCT", funct, "must be the name of a C function");
    // The closing parenthesis of the call and of the prototype is written with the last boolean
    // output. With no such output both would stay open in the generated C.
    if (group_instance_count(b, fld::C_FUNCTION::RPTbout) < 1)
        refuse_field(b, gen_field(b, fld::C_FUNCTION::RPTbout),
                     "holds no instance: the call ends with the last boolean output");

    // Finds out whether an earlier block named the file already, so that the linker file gets it
    // once. This has to run before the name is added to user_c_files below, or the block would
    // find its own entry.
    bool seen = false;
    for (const std::string& entry : user_c_files) seen = seen || same_user_file(entry, name);
    if (!seen) {
        // The build compiles a C source (".C" or ".c") into an object beside it, which
        // the link takes; other names are objects the link takes as they stand.
        const std::string object = name.substr(0, name.find('.')) + ".o";
        // The object name is the part before the first dot plus .o: pump.c gives pump.o, and a
        // name without a dot is kept whole before the ending is added.
        if (ld_names_objects() || is_user_c_source(name))
            emit(output_streams.ld, "%s\n", object.c_str());
        else
            emit(output_streams.ld, "%s\n", name.c_str());
    }
    // The limit counts entries of user_c_files, and a file named by two blocks takes two of them.
    if (user_c_files.size() >= 1500) {
        con_error("\n\n\n\n\n");
        con_error("ERROR:  C_FUNCTION, C_USER : A maximum of %d source files allowed.\n", 1500);
        con_error("\n\n\n\n\n");
        coder_exit(2);
    }
    user_c_files.push_back(name);

    FILE* hdr = output_streams.tmp_hdr;
    emit(o, "   %s(", funct.c_str());
    emit(hdr, "extern void %s(", funct.c_str());
    const struct {
        int pos;
        const char* type;
    } inputs[] = {{fld::C_FUNCTION::RPTain, "double ,"},
                  {fld::C_FUNCTION::RPTiin, "int,"},
                  {fld::C_FUNCTION::RPTbin, "QXBOOLEAN,"}};
    // Inputs are passed in the order analog, integer, boolean. The user's function must declare
    // its parameters in that order, followed by the outputs.
    for (const auto& in : inputs) {
        const int n = group_instance_count(b, in.pos);
        if (n == 1) {
            const field_rec& only = group_member(b, in.pos, 0, k_c_value);
            // A single input that is not connected and holds 0 means that the group is not used,
            // so it gives neither an argument nor a parameter. A single unconnected input of 5 is
            // passed, and so are two unconnected zeros.
            if (!is_connected(only) && rc_value(only.value) == 0.0) continue;
        }
        for (int i = 0; i < n; ++i) {
            emit(o, "%s,", group_member(b, in.pos, i, k_c_value).value.c_str());
            emit(hdr, "%s", in.type);
        }
    }
    const struct {
        int pos;
        const char* type;
    } outputs[] = {{fld::C_FUNCTION::RPTaout, "REAL *,"}, {fld::C_FUNCTION::RPTiout, "int *,"}};
    // Unlike the inputs, an output group has no unused form: even a single unconnected analog or
    // integer output is passed by address.
    for (const auto& out : outputs)
        for (int i = 0; i < group_instance_count(b, out.pos); ++i) {
            emit(o, "&%s,", group_member(b, out.pos, i, k_c_value).value.c_str());
            emit(hdr, "%s", out.type);
        }
    const int bools = group_instance_count(b, fld::C_FUNCTION::RPTbout);
    for (int i = 0; i < bools; ++i) {
        // With one analog input and two boolean outputs the prototype ends up with the parameters
        // double, QXBOOLEAN* and QXBOOLEAN *, and the last of them closes it.
        const bool last = i == bools - 1;
        emit(o, last ? "&%s);" : "&%s,",
             group_member(b, fld::C_FUNCTION::RPTbout, i, fld::C_FUNCTION::RPTbout_m::B_OUT_).value.c_str());
        emit(hdr, last ? "QXBOOLEAN *);\n" : "QXBOOLEAN*,");
    }
    end_enable(o, en);
    return 0;
}

// The value groups of MATLAB hold the value, then its order number, in every instance.
constexpr int k_m_value = fld::MATLAB::RPTain_m::A_IN_, k_m_order = fld::MATLAB::RPTain_m::AI_NUM_;
// gen_matlab reads the value of whichever group take returns with k_m_value, so the position must
// be the same in all six groups.
static_assert(fld::MATLAB::RPTbin_m::B_IN_ == k_m_value && fld::MATLAB::RPTiin_m::I_IN_ == k_m_value &&
              fld::MATLAB::RPTaout_m::A_OUT_ == k_m_value && fld::MATLAB::RPTbout_m::B_OUT_ == k_m_value &&
              fld::MATLAB::RPTiout_m::I_OUT_ == k_m_value);
// The same holds for the order number, which order_of reads without knowing the kind of the group.
static_assert(fld::MATLAB::RPTbin_m::BI_NUM_ == k_m_order && fld::MATLAB::RPTiin_m::II_NUM_ == k_m_order &&
              fld::MATLAB::RPTaout_m::AO_NUM_ == k_m_order && fld::MATLAB::RPTbout_m::BO_NUM_ == k_m_order &&
              fld::MATLAB::RPTiout_m::IO_NUM_ == k_m_order);

// Ends the run when the order numbers of a MATLAB block leave a gap or do not rise within a group.
// The message is passed as an argument of the format, not as the format itself.
[[noreturn]] void order_error(const char* message) {
    con_error("\n\n\n\n\n");
    con_error("%s", message);
    con_error("\n\n\n\n\n");
    coder_exit(2);
}

// The order number is held as a number text; a fraction is cut off.
int order_of(block_rec& b, int pos, int instance) {
    return static_cast<int>(rc_value(group_member(b, pos, instance, k_m_order).value));
}

// The instances of the three groups of one direction, each taken in order.
struct cursor {
    int pos;
    // First instance not yet taken. It moves on only when take finds a match.
    int next = 0;
};

// The group and instance whose order number is `wanted`: the next analog, boolean
// or integer instance, in that order of preference; -1 when none has it.
int take(block_rec& b, cursor (&groups)[3], int wanted, int& instance) {
    // Only the first untaken instance of a group is compared, so the order numbers must rise
    // within a group. With analog inputs 1 and 3 and a boolean input 2, the calls for 1, 2 and 3
    // return groups 0, 1 and 0. `instance` is left alone when the result is -1.
    for (int g = 0; g < 3; ++g) {
        cursor& c = groups[g];
        if (c.next < group_instance_count(b, c.pos) && order_of(b, c.pos, c.next) == wanted) {
            instance = c.next++;
            return g;
        }
    }
    return -1;
}

// Number of order numbers to hand out in one direction. A group whose first order number is 0
// counts one less, because 0 is never asked for and take stops at that instance. Two analog inputs
// with orders 1 and 2 and one boolean input with order 0 give 3 - 1 = 2.
int positions(block_rec& b, const int (&pos)[3]) {
    int n = 0;
    for (int p : pos) {
        const int k = group_instance_count(b, p);
        n += k;
        if (k > 0 && order_of(b, p, 0) == 0) --n;
    }
    return n;
}

// Writes to four places: variables and start code of the model, declarations in the header, and
// the call in the block code. The start code maps the model's rates to rate groups, and the call
// picks its rate from that map.
int gen_matlab(block_rec& b) {
    if (platform_flags.nt_cpu == 0 && simulate_mode == 0 && platform_flags.cpu_5200_family == 0)
        refuse_on_platform(b, "MATLAB");
    FILE* o = block_stream();
    const enable_state en = begin_enable(o, b, fld::MATLAB::B_ENABLE);
    if (en == enable_state::suppressed) return 0;
    // Tested before the first line is written for this block; the row itself is added at the end.
    if (matlab_models.size() >= 200) {
        con_error("\n\n\n\n\n");
        con_error("ERROR:  MATLAB:  A maximum of 200 source files allowed.\n");
        con_error("\n\n\n\n\n");
        coder_exit(2);
    }
    const std::string model = unquote(gen_text(b, fld::MATLAB::MODEL));
    // The model name is cut at the first dot and put in lower case: Pump.mdl gives pump. It
    // becomes the prefix of all C names of the model, so the identifier test is made on this form.
    std::string lower = model.substr(0, model.find('.'));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!is_identifier(lower) || lower.size() > k_name_max)
        refuse_text(b, "MODEL", model, "must be a model name (letters, digits and '_', at most 60)");
    const char* n = lower.c_str();
    // The index serves twice: as the place in the generated MatlabRateIndex array and for finding
    // the fastest group with a model.
    const int rg = rategrp_index(gen_text(b, fld::MATLAB::RATEGRP));

    FILE* hdr = output_streams.tmp_hdr;
    FILE* rt_v = output_streams.tmp_rt_v;
    emit(rt_v, "\n/*   MatLab Function Initialization */;\n");
    emit(hdr, "\n/*   MatLab Function Initialization */;\n");
    emit(rt_v, "int %s_MatlabFault;\n", n);
    emit(rt_v, "int %s_NumMatlabRates;\n", n);
    emit(rt_v, "int %s_MatlabRateIndex[%d];\n", n, 10);
    emit(hdr, "extern int %s_MatlabFault;\n", n);
    emit(hdr, "extern int %s_NumMatlabRates;\n", n);
    emit(hdr, "extern int %s_MatlabRateIndex[%d];\n", n, 10);
    emit(hdr, "extern void %s_InitializeModel(void);\n", n);
    emit(hdr, "extern int %s_GetNumRates(void);\n", n);
    emit(hdr, "extern double %s_GetRate(int);\n", n);
    // Written again for each model. C allows a macro to be defined twice as long as both
    // definitions are the same, so the text must not differ between models.
    emit(hdr, "#define UNUSED_RATE 100\n");

    FILE* rtx = output_streams.tmp_rtx;
    const char* fault = gen_text(b, fld::MATLAB::FAULT).c_str();
    // The generated start code first sets all ten places to UNUSED_RATE and then enters the rates
    // that the model has. In the other order the entries would be wiped out.
    emit(rtx, "   %s_InitializeModel();\n", n);
    emit(rtx, "   %s_NumMatlabRates = %s_GetNumRates();\n", n, n);
    emit(rtx, "   for (j=0;j<%d;j++)\n", 10);
    emit(rtx, "   {\n");
    emit(rtx, "      %s_MatlabRateIndex[j]=UNUSED_RATE;\n", n);
    emit(rtx, "   }\n");
    emit(rtx, "   for (i=0;i<%s_NumMatlabRates;i++)\n", n);
    emit(rtx, "   {\n");
    emit(rtx, "      switch(REAL_ROUND((REAL)%s_GetRate(i)*1000)){\n", n);
    // Period of a rate group in milliseconds and its index. A model rate of 0.02 s becomes 20
    // after the multiplication by 1000, so place 6 gets the number of that rate.
    const struct {
        int ms, index;
    } periods[] = {{5, 8}, {10, 7}, {20, 6}, {40, 5}, {80, 4}, {160, 3}};
    for (const auto& p : periods) {
        emit(rtx, "      case %d:\n", p.ms);
        emit(rtx, "         %s_MatlabRateIndex[%d]=i;\n", n, p.index);
        emit(rtx, "         break;\n");
    }
    emit(rtx, "      default:\n");
    // A rate without a rate group puts its period in milliseconds into the fault variable and the
    // FAULT output.
    emit(rtx, "         %s_MatlabFault = %s = REAL_ROUND((REAL)%s_GetRate(i)*1000);\n", n, fault, n);
    emit(rtx, "         break;\n");
    emit(rtx, "      }\n");
    emit(rtx, "   }\n");

    // A nonzero FAULT keeps the model from running and its outputs from being copied. The brace
    // opened here is closed after the last output.
    emit(o, "if (%s == 0)\n", fault);
    emit(o, "   {\n");

    // One instance with the text None means that the model has no internal signals, and then no
    // structure is declared.
    const int signals = group_instance_count(b, fld::MATLAB::RPTsin);
    const bool no_signals =
        signals == 1 &&
        strip_quotes(group_member(b, fld::MATLAB::RPTsin, 0, fld::MATLAB::RPTsin_m::SIGNAL_).value) == "None";
    if (!no_signals) {
        emit(hdr, "extern struct %s_InternalOutputs_tag {\n", n);
        for (int j = 0; j < signals; ++j) {
            const std::string type =
                strip_quotes(group_member(b, fld::MATLAB::RPTsin, j, fld::MATLAB::RPTsin_m::SIGNAL_).value);
            bool ok = !type.empty() && (std::isalpha(static_cast<unsigned char>(type[0])) || type[0] == '_');
            // Blanks are allowed so that types of more than one word, such as unsigned char, pass.
            // Other characters could break the structure declared in the header.
            for (char c : type) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ' ');
            if (!ok) refuse_text(b, "SIGNAL_ type", type, "must be a C type name");
            emit(hdr, "   %s %s%d;\n", type.c_str(), "SIGNAL_", j);
        }
        emit(hdr, "   } %s_rtB;\n", n);
    }

    // Indexed by the result of take, as are k_copy and k_back: 0 analog, 1 boolean, 2 integer. The
    // cursors must be set up in this same order.
    static const char* const k_member_type[3] = {"   float %s%d;\n", "   unsigned char %s%d;\n", "   int %s%d;\n"};
    cursor ins[3] = {{fld::MATLAB::RPTain}, {fld::MATLAB::RPTbin}, {fld::MATLAB::RPTiin}};
    emit(hdr, "extern struct %s_ExternalInputs_tag {\n", n);
    const int in_positions = positions(b, {fld::MATLAB::RPTain, fld::MATLAB::RPTbin, fld::MATLAB::RPTiin});
    // Order numbers of inputs start at 1 and member numbers at 0, so the input with order 1 is
    // copied to In_0. The declaration is written in the same pass and thus has the members in that
    // order.
    for (int m = 0; m < in_positions; ++m) {
        static const char* const k_copy[3] = {"   %s_rtU.%s%d = (float)%s;\n", "   %s_rtU.%s%d = (unsigned char)%s;\n",
                                              "   %s_rtU.%s%d = (int)%s;\n"};
        int instance = 0;
        const int g = take(b, ins, m + 1, instance);
        if (g < 0) order_error("ERROR:  MATLAB:  Can\xB4t convert input data types.\n");
        emit(o, k_copy[g], n, "In_", m, group_member(b, ins[g].pos, instance, k_m_value).value.c_str());
        emit(hdr, k_member_type[g], "In_", m);
    }
    emit(hdr, "   } %s_rtU;\n", n);
    emit(hdr, "extern void %s_RunModel(int);\n", n);
    emit(hdr, "extern void %s_setStateInfo();\n", n);
    emit(hdr, "extern void %s_backupStateInfo();\n", n);
    emit(hdr, "extern double %s_UpdateFastest(double,int);\n", n);
    // The model gets the period in seconds and the number of its own rate for this rate group.
    // That number is UNUSED_RATE when the model has no such rate.
    emit(o, "   %s_UpdateFastest(%f,%s_MatlabRateIndex[%d]);\n", n, rg_period_s(b), n, rg);

    static const char* const k_back[3] = {"%s = (REAL)%s_rt%s.%s%d;\n", "%s = (QXBOOLEAN)%s_rt%s.%s%d;\n",
                                          "%s = (INTEGER)%s_rt%s.%s%d;\n"};
    cursor outs[3] = {{fld::MATLAB::RPTaout}, {fld::MATLAB::RPTbout}, {fld::MATLAB::RPTiout}};
    const int out_positions = positions(b, {fld::MATLAB::RPTaout, fld::MATLAB::RPTbout, fld::MATLAB::RPTiout});
    // The last `internal` outputs come from the internal signals, the ones before them from the
    // model's outputs. With 5 positions and 2 internal ones, k = 1 to 3 read Out_1 to Out_3 and k
    // = 4 and 5 read signals.
    const int internal = static_cast<int>(rc_value(gen_text(b, fld::MATLAB::INTERNAL_NUM)));
    emit(hdr, "extern struct %s_ExternalOutputs_tag {\n", n);
    int k = 1;
    // Output order numbers start at 2: k starts at 1 and k + 1 is asked for, so order 2 reads
    // Out_1.
    for (; k <= out_positions - internal; ++k) {
        int instance = 0;
        const int g = take(b, outs, k + 1, instance);
        if (g < 0) order_error("ERROR:  MATLAB:  Can not convert output data types.\n");
        emit(o, k_back[g], group_member(b, outs[g].pos, instance, k_m_value).value.c_str(), n, "Y", "Out_", k);
        emit(hdr, k_member_type[g], "Out_", k);
    }
    emit(hdr, "   } %s_rtY;\n", n);
    // k goes on from the first loop, while s counts the entries of RPTsnum from 0. The structure
    // is closed above because these outputs add no member to it.
    for (int s = 0; k <= out_positions; ++k, ++s) {
        int instance = 0;
        const int g = take(b, outs, k + 1, instance);
        if (g < 0 || s >= group_instance_count(b, fld::MATLAB::RPTsnum))
            order_error("ERROR:  MATLAB:  Can not convert signal data types.\n");
        // The entry names the member to read: 3 reads SIGNAL_3, whatever the place of the entry in
        // the list.
        const int signal =
            static_cast<int>(rc_value(group_member(b, fld::MATLAB::RPTsnum, s, fld::MATLAB::RPTsnum_m::S_NUM_).value));
        emit(o, k_back[g], group_member(b, outs[g].pos, instance, k_m_value).value.c_str(), n, "B", "SIGNAL_", signal);
    }
    emit(o, "   }\n");
    end_enable(o, en);
    matlab_models.push_back({lower, rg});
    // A higher index is a faster group, as the table of periods shows (5 ms has 8, 160 ms has 3),
    // so the largest one is kept.
    if (rg > matlab_group_index) matlab_group_index = rg;
    return 0;
}
}  // namespace

int gen_c_function_block(block_rec& block) { return gen_c_function(block); }

// Reads the fields and writes nothing but a message, so it can run ahead of the generators.
void check_user_files(block_rec* root) { walk_blocks_of_type(root, "C_FUNCTION", check_user_file, nullptr); }
int gen_matlab_block(block_rec& block) { return gen_matlab(block); }

// user_c_files is emptied too because gen_c_function looks there for files it has already given to
// the linker.
void reset_usercode_tables() {
    matlab_models.clear();
    matlab_group_index = 0;
    user_c_files.clear();
}
