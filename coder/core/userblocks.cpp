/*
 * Translates user block references while the generator runs, and writes C functions that look up
 * debug variables by full name in the generated program. resolve_userblock_ref turns a prefixed
 * reference into a name from the user block lists; the generated parseCatBlkFld maps the other
 * way, from such a name back to the prefixed category and its field. The generated
 * get_dbug_address calls it before it searches the debug tables. A flag keeps the functions from
 * being written twice, until reset_userblock_state clears it.
 */
#include "userblocks.h"

#include <cctype>
#include <climits>
#include <initializer_list>

#include "console.h"
#include "outfiles.h"
#include "platform_flags.h"
#include "reader.h"
#include "settings.h"

const char* const k_userblock_prefix = "_ub";

namespace {
bool g_tables_written = false;

// The cast matters: isspace is undefined for negative values, which a plain char above 127 can
// have.
bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The first blank-separated word of a line.
std::string first_word(const std::string& line) {
    size_t b = 0;
    while (b < line.size() && is_space(line[b])) ++b;
    size_t e = b;
    while (e < line.size() && !is_space(line[e])) ++e;
    // A line of blanks gives an empty text, since both positions then stop at its end.
    return line.substr(b, e - b);
}

// A decimal number and the word directly after it: "2.OUT" gives 2 and ".OUT".
// False unless both are there. Numbers beyond the int range read as INT_MAX.
bool number_and_rest(const std::string& text, long& n, std::string& rest) {
    size_t i = 0;
    while (i < text.size() && is_space(text[i])) ++i;
    bool negative = false;
    // A sign is accepted here, so "-3" reads as -3; it is the caller's range test that turns it
    // down.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    size_t digits = i;
    n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        // Once the limit is reached further digits no longer count but are still consumed, so they
        // cannot end up in the rest.
        if (n < INT_MAX) n = n * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digits) return false;
    if (n > INT_MAX) n = INT_MAX;
    if (negative) n = -n;
    while (i < text.size() && is_space(text[i])) ++i;
    // Blanks before the word were skipped, so "2 .OUT" and "2.OUT" give the same result. The word
    // ends at the next blank and anything after it is ignored.
    size_t e = i;
    while (e < text.size() && !is_space(text[e])) ++e;
    rest = text.substr(i, e - i);
    return !rest.empty();
}

void emit_lines(FILE* f, std::initializer_list<const char*> lines) {
    // The line is passed as an argument, not as the format, so a percent sign in it would be
    // written unchanged.
    for (const char* line : lines) emit(f, "%s", line);
}

void emit_string_table(FILE* f, const std::vector<std::string>& table) {
    for (size_t i = 0; i < table.size(); ++i)
        emit(f, "   \"%s\"%s\n", c_literal_escape(table[i]).c_str(), i + 1 < table.size() ? "," : "");
}
}  // namespace

// Output lines are tried first because they match a whole reference; only then is the number
// looked up among the block names. A text without the prefix comes back unchanged, and so does a
// prefixed one that matches no output line while the name list is empty.
std::string resolve_userblock_ref(const std::string& ref) {
    const bool is_ub = ref.rfind(k_userblock_prefix, 0) == 0;
    if (is_ub && !user_block_outputs.empty()) {
        for (const std::string& line : user_block_outputs) {
            size_t at = line.find(k_userblock_prefix);
            // The line from its first prefix to its end must equal the reference, so trailing text
            // prevents a match. The line "PUMP_OUT _ub2.OUT" turns "_ub2.OUT" into "PUMP_OUT".
            if (at != std::string::npos && line.compare(at, std::string::npos, ref) == 0) return first_word(line);
        }
    }
    if (is_ub && !user_block_names.empty()) {
        long n = 0;
        std::string rest;
        // The 3 is the length of k_userblock_prefix and has to change with it. Numbers count from
        // 1; zero, a negative number, one beyond the list or a reference without a field part,
        // such as "_ub2", ends the run.
        if (!number_and_rest(ref.substr(3), n, rest) || n < 1 || n > static_cast<long>(user_block_names.size())) {
            con_error("\n\n\nERROR:  Invalid Userblock name reference:  \"%s\"\n", ref.c_str());
            coder_exit(2);
        }
        // With the names A and B, "_ub2.OUT" gives n = 2 and the rest ".OUT", hence "B.OUT".
        return user_block_names[static_cast<size_t>(n - 1)] + rest;
    }
    return ref;
}

// The generated parseCatBlkFld splits a full name sent by a service tool into the
// category and the block field of the debug tables. Its callers hand it the buffers
// of get_dbug_address (64 and 128 characters); a name whose parts do not fit them
// names no table row and is refused, so no copy can run past a buffer.
void gen_userblock_tables() {
    if (g_tables_written) return;
    if (!simulate_mode && !platform_flags.data_log_m_present) return;
    // Set only after the platform test, so a call that wrote nothing does not block a later one.
    g_tables_written = true;

    FILE* blk = output_streams.tmp_blk;
    FILE* hdr = output_streams.tmp_hdr;
    FILE* init = output_streams.tmp_init;

    // Opens a function body that the following emits continue and close. They share one stream, so
    // their order here is the order of the generated statements.
    emit_lines(blk, {"int parseCatBlkFld(char* szFullName, char* szCat, char* szBlkFld)\n", "{\n", "   int i,j;\n",
                     "   int nameLength;\n\n"});

    // Without this mode or without names, the generated function has only the plain split at the
    // first dot, and no mapping tables are declared.
    if (sid_mode == 2 && !user_block_names.empty()) {
        emit(hdr, "extern int numUserBlockNames;\n");
        emit(hdr, "extern char* UserBlockNames[%d];\n\n", static_cast<int>(user_block_names.size()));
        emit(hdr, "extern int numUserBlockOutputMappings;\n");
        emit(hdr, "extern char* UserBlockOutputMappings[%d];\n\n", static_cast<int>(user_block_outputs.size()));

        emit(init, "int numUserBlockNames = %d;\n", static_cast<int>(user_block_names.size()));
        emit_lines(init, {"char* UserBlockNames[] =\n", "{\n"});
        // Row order carries meaning: row i stands for user block i+1, the number the generated
        // code prints after the prefix.
        emit_string_table(init, user_block_names);
        emit(init, "};\n\n");
        emit(init, "int numUserBlockOutputMappings = %d;\n", static_cast<int>(user_block_outputs.size()));
        emit_lines(init, {"char* UserBlockOutputMappings[] =\n", "{\n"});
        emit_string_table(init, user_block_outputs);
        emit(init, "};\n\n");

        // The first generated loop wants a blank right after the matched name, so "PUMP" does not
        // match a row starting "PUMP_OUT". It copies what follows the blank into szCat and splits
        // it there: "_ub2.OUT" becomes "_ub2" and "OUT". The limit of 64 covers szCat, and the
        // field part, being shorter still, fits the larger szBlkFld. A row without a dot is passed
        // over. The second loop wants a dot after a block name and keeps what follows as the
        // field.
        emit_lines(blk, {
            "   //first check if a Userblock output field name mapping is required...\n",
            "   for (i=0; i < numUserBlockOutputMappings; ++i)\n",
            "   {\n",
            "      nameLength = strlen(szFullName);\n",
            "      if ((strncmp(szFullName, UserBlockOutputMappings[i], nameLength)==0) && "
            "(UserBlockOutputMappings[i][nameLength] == ' '))\n",
            "      {\n",
            "         if (strlen(&UserBlockOutputMappings[i][nameLength+1]) >= 64)\n",
            "            return FALSE;\n",
            "         strcpy(szCat, &UserBlockOutputMappings[i][nameLength+1]);\n",
            "         for (j=0; szCat[j] != 0; ++j)\n",
            "         {\n",
            "            if (szCat[j] == '.')\n",
            "            {\n",
            "               strcpy(szBlkFld, &szCat[j+1]);\n",
            "               szCat[j] = 0;\n",
            "               return TRUE;\n",
            "            }\n",
            "         }\n",
            "      }\n",
            "   }\n",
            "   //now check if a Userblock member block name mapping is required...\n",
            "   for (i=0; i < numUserBlockNames; ++i)\n",
            "   {\n",
            "      nameLength = strlen(UserBlockNames[i]);\n",
            "      if ((strncmp(szFullName, UserBlockNames[i], nameLength)==0) && (szFullName[nameLength] == '.'))\n",
            "      {\n",
            "         if (strlen(&szFullName[nameLength+1]) >= 128)\n",
            "            return FALSE;\n",
        });
        // Written with emit because the prefix is filled in now, while the doubled percent leaves
        // "%d" for the generated program. If PUMP is the second name, "PUMP.OUT" then gives "_ub2"
        // and "OUT".
        emit(blk, "         QXIO_sprintf(szCat, \"%s%%d\", i+1);\n", k_userblock_prefix);
        emit_lines(blk, {"         strcpy(szBlkFld, &szFullName[nameLength+1]);\n", "         return TRUE;\n",
                         "      }\n", "   }\n"});
    }

    // The fallback splits at the first dot, so "A.B.C" gives "A" and "B.C". The dot is tested
    // before the length, which lets a category have 63 characters with its terminator in the last
    // place of szCat. A name with no dot, or with nothing on one side of it, leaves a part empty
    // and returns FALSE.
    emit_lines(blk, {
        "\n",
        "   *szCat = 0;\n",
        "   *szBlkFld = 0;\n",
        "   for (i=0; i < strlen(szFullName); ++i)  {\n",
        "      if (szFullName[i] == '.')  {\n",
        "         szCat[i] = 0;\n",
        "         if (strlen(&szFullName[i+1]) >= 128)\n",
        "            return FALSE;\n",
        "         strcpy(szBlkFld, &szFullName[i+1]);\n",
        "         break;\n",
        "      }\n",
        "      else if (i >= 63)\n",
        "         return FALSE;\n",
        "      else\n",
        "         szCat[i] = szFullName[i];\n",
        "   }\n\n",
        "   if (!(*szCat) || !(*szBlkFld))\n",
        "      return FALSE;\n",
        "   else\n",
        "      return TRUE;\n",
        "}\n\n",
    });

    // A row's prompt is the field name alone or the block name, a dot and the field name.
    emit_lines(blk, {
        "static int dbug_prompt_matches(const char* prompt, const char* szCat, const char* szBlkFld)\n",
        "{\n",
        "   size_t n = strlen(szCat);\n",
        "   if (strcmp(szBlkFld, prompt)==0)\n",
        "      return TRUE;\n",
        "   return (strncmp(prompt, szCat, n)==0) && (prompt[n] == '.') && (strcmp(szBlkFld, &prompt[n+1])==0);\n",
        "}\n\n",
    });
    // The category selects a header row, whose first and last index bound the variable search; if
    // none matches, the bounds 0 and -1 leave the loop empty and the result is NOT_FOUND. The
    // first matching prompt decides, with no later row tried. A *pvar_type of 0 accepts the row's
    // type and receives it; a different type gives WRONG_TYPE. Write permission is tested before
    // an address is handed out. Integer, real and timer tunables yield the RamOffset of their tune
    // block, the others value_ptr itself. paddress and prg_name are set only when FOUND is
    // returned.
    emit_lines(blk, {
        "int get_dbug_address(char* szFullName, char* pvar_type, BOOL write, INTEGER** paddress, char** prg_name)\n",
        "{\n",
        "   int iIndex, iFirstVar, iLastVar;\n",
        "   char szCat[64];\n",
        "   char szBlkFld[128];\n",
        "   int i;\n",
        "\n",
        "   if (parseCatBlkFld(szFullName, szCat, szBlkFld) != TRUE) //translate userblocks and/or separate blockname "
        "components\n",
        "      return NOT_FOUND;\n",
        "   iFirstVar = 0;\n",
        "   iLastVar = -1;\n",
        "   for (iIndex = 1; iIndex < _SIZE_DBUG_HDRS; ++iIndex)  {\n",
        "      if (strcmp(szCat, _dbug_hdr[iIndex].prompt_str)==0)  {\n",
        "         iFirstVar = _dbug_hdr[iIndex].first_var_index;\n",
        "         iLastVar = _dbug_hdr[iIndex].last_var_index;\n",
        "         break;\n",
        "      }\n",
        "   }\n",
        "   for ( iIndex  = iFirstVar; iIndex <= iLastVar; ++iIndex )  {\n",
        "      if (dbug_prompt_matches(_dbug_var[iIndex].prompt_str, szCat, szBlkFld))  {\n",
        "         if (*pvar_type==0)\n",
        "            *pvar_type = _dbug_var[iIndex].var_type;\n",
        "         if (_dbug_var[iIndex].var_type == *pvar_type)  {\n",
        "            if (write && !((_dbug_var[iIndex].mpAccessCode) & MP_ALLOWED_BIT))\n",
        "               return NOT_WRITABLE;\n",
        "            if ((_dbug_var[iIndex].serv_code == mon_serv))  {\n",
        "               *paddress = (INTEGER*)(_dbug_var[iIndex].value_ptr);\n",
        "               *prg_name = _dbug_var[iIndex].rg_name;\n",
        "               return FOUND;\n",
        "            }\n",
        "            if (_dbug_var[iIndex].serv_code == tune_serv)  {\n",
        "               switch (*pvar_type)  {\n",
        "                  case b_bool:\n",
        "                  case b_char:\n",
        "                     *paddress = (INTEGER*)(_dbug_var[iIndex].value_ptr);\n",
        "                     break;\n",
        "                  case b_int:\n",
        "                     *paddress = (INTEGER*)((struct s_tune_i_blk *)_dbug_var[iIndex].value_ptr)->RamOffset;\n",
        "                     break;\n",
        "                  case b_real:\n",
        "                     *paddress = (INTEGER*)((struct s_tune_r_blk *)_dbug_var[iIndex].value_ptr)->RamOffset;\n",
        "                     break;\n",
        "                  case b_tmr:\n",
        "                     *paddress = (INTEGER*)((struct s_tune_t_blk *)_dbug_var[iIndex].value_ptr)->RamOffset;\n",
        "                     break;\n",
        "                  default:\n",
        "                     return WRONG_TYPE;\n",
        "               }\n",
        "               *prg_name = _dbug_var[iIndex].rg_name;\n",
        "               return FOUND;\n",
        "            }\n",
        "         }\n",
        "         return WRONG_TYPE;\n",
        "      }\n",
        "   }\n",
        "   return NOT_FOUND;\n",
        "}\n",
        "/****************************************************/\n",
    });
}

// Only the flag is cleared; the lists of block names and outputs keep their contents.
void reset_userblock_state() { g_tables_written = false; }
