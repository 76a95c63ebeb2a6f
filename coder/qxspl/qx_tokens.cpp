/*
 * Gives the token table its texts, indexed by token code, so entry n has to be the text of the
 * code with value n.
 */
#include "qxspl/qx_tokens.h"

// Slot 65 lies between the last keyword, DEBUG at 64, and ':' at 66; its entry keeps the later
// texts aligned with their codes.
const char* const qx_token_text[qx_token_count] = {
    "?????",
    "AND", "OR", "NOT", "VAR", "TYPE", "BOOLEAN", "REAL", "ANALOG", "INTEGER", "DIGITAL", "TIMER", "STRING",
    "CHAR", "PROCESSID", "ARRAY", "OF",
    "TC", "ON", "OFF", "TRUE", "FALSE", "PROCESS", "PROCEDURE", "FUNCTION", "FORWARD", "EXTERN", "MAIN",
    "PRIORITY", "REGION", "BEGIN", "END", "IF",
    "THEN", "ELSE", "LOOP", "ENDLOOP", "EXITLOOP", "WAIT", "INITPID", "ATTACH", "RELEASE", "CRITICAL",
    "ACTIVATE", "AS", "DEACTIVATE", "ACTIVE", "ONEXIT", "HALT",
    "READ", "READLN", "WRITE", "WRITELN", "DIGITALIN", "DIGITALOUT", "ANALOGIN", "ANALOGOUT", "ROUND", "TRUNC",
    "SYSCLOCK", "CHR", "ORD", "MOE", "DEVICENUM", "DEBUG",
    "",
    ":", "..", "(", ")", "[", "]", ";", ",", ":=",
    "+ or -", "* or /", "rel. oper", "**",
    "int const", "real const", "char const", "strn const", "identifier", "(eof)",
    "?????",
};
