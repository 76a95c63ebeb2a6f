// The ladder-program assembler: one instruction a line, see the README.

#include "ll_asm.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

namespace llasm {

namespace {

// These values index k_tables, k_elem and the targets' table array alike, so the order must stay
// the same in all of them.
enum { t_ll_r, t_ll_i, t_ll_b, t_ll_t, t_ll_c, t_mr_r, t_mr_i, t_mr_b, t_mw_r, t_mw_i, t_mw_b };
const char *const k_tables[11] = {"ll_r", "ll_i", "ll_b", "ll_t", "ll_c", "mr_r", "mr_i", "mr_b", "mw_r", "mw_i", "mw_b"};
// Bytes per element, used as the stride when an index becomes an address: ll_t[3] lies 3 * 32 = 96
// bytes after the start of ll_t.
const uint32_t k_elem[11] = {4, 4, 4, 32, 20, 4, 4, 4, 4, 4, 4};

// What parse() makes of one operand word. A ram[] operand also keeps table -1, which is why a
// preset cannot name one.
struct operand {
    uint32_t address = 0;
    uint16_t type = 11;     // 11 INTEGER, 12 REAL
    int table = -1;         // -1 for constants and raw addresses
};

// One rung as collected from the source. Contacts and outputs are kept apart because layout()
// writes them as two separately ended lists.
struct rung_text {
    int line = 0;
    uint32_t chain = 0;
    std::vector<pair_item> contacts;
    std::vector<pair_item> outputs;
};

// Works in two stages. run() reads all the lines into rungs, presets and constants, and layout()
// then assigns addresses and fills the program. The split is needed because constants are placed
// after the rung and preset sections, whose sizes are known only when the last line has been read.
struct assembler {
    assembler(const targets &targets_, program &program_) : t(targets_), out(program_) {}
    const targets &t;
    program &out;
    std::string error;
    int line = 0;
    std::vector<rung_text> rungs;
    std::vector<pair_item> presets;
    // Finds a constant by its 32-bit pattern, not its spelling, so #0 and #0.0 share one data
    // word.
    std::map<std::string, uint32_t> constant_index;
    // In order of first use; a word's position here is its index in the data section, so entries
    // must not be reordered once handed out.
    std::vector<uint32_t> constants;
    // Constant operands, whose address is known only once the sections are laid out.
    struct fixup {
        // Together these locate one pair: the rung, the position in its list, and whether that
        // list is the outputs or the contacts.
        int rung;
        size_t index;
        bool output;
        uint32_t constant;
    };
    std::vector<fixup> fixups;
    // Position in presets, then constant index. Presets have no rung, so they cannot use the list
    // above.
    std::vector<std::pair<size_t, uint32_t>> preset_fixups;

    // Returns false so that a caller can report and leave in one statement. The message carries
    // the number of the line being read.
    bool fail(const std::string &why) {
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    }

    uint32_t constant(uint32_t bits) {
        const std::string key = std::to_string(bits);
        auto it = constant_index.find(key);
        if (it != constant_index.end()) return it->second;
        constants.push_back(bits);
        const uint32_t index = static_cast<uint32_t>(constants.size() - 1);
        constant_index[key] = index;
        return index;
    }

    // An operand word; constants get a placeholder and a fix-up.
    bool parse(const std::string &word, operand &op, bool &is_const, uint32_t &const_index) {
        is_const = false;
        if (word.empty()) return fail("operand missing");
        if (word[0] == '#') {
            const std::string v = word.substr(1);
            char *end = nullptr;
            // A point or an exponent makes the constant REAL: #5 is stored as the integer 5, #5.0
            // as the float bits 0x40A00000.
            if (v.find_first_of(".eE") != std::string::npos) {
                const float f = std::strtof(v.c_str(), &end);
                if (*end != '\0' || v.empty()) return fail("bad constant " + word);
                uint32_t bits;
                // Copies the float's bit pattern; a conversion to an integer would store its
                // rounded value instead.
                std::memcpy(&bits, &f, 4);
                op.type = 12;
                const_index = constant(bits);
            } else {
                // Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal.
                const long long n = std::strtoll(v.c_str(), &end, 0);
                // A lone '#' leaves an empty string, on which the end test alone would pass, hence
                // the second condition.
                if (*end != '\0' || v.empty()) return fail("bad constant " + word);
                op.type = 11;
                // Negative values become their two's complement word: #-1 is stored as 0xFFFFFFFF.
                const_index = constant(static_cast<uint32_t>(n));
            }
            is_const = true;
            return true;
        }
        if (word[0] == '@') {
            char *end = nullptr;
            const unsigned long long a = std::strtoull(word.c_str() + 1, &end, 0);
            // Addresses are 32 bits wide, so a larger value is refused rather than cut. The type
            // stays INTEGER because a raw address tells nothing of its contents.
            if (*end != '\0' || a > 0xFFFFFFFFull) return fail("bad address " + word);
            op.address = static_cast<uint32_t>(a);
            return true;
        }
        const size_t open = word.find('['), close = word.find(']');
        // The closing bracket must be the last character, so trailing text such as ll_i[2]x is
        // refused.
        if (open == std::string::npos || close != word.size() - 1) return fail("bad operand " + word);
        const std::string name = word.substr(0, open);
        char *end = nullptr;
        // Always decimal, unlike constants and raw addresses: ll_i[010] is element 10.
        const long index = std::strtol(word.c_str() + open + 1, &end, 10);
        if (end != word.c_str() + close || index < 0) return fail("bad index in " + word);
        for (int k = 0; k < 11; ++k) {
            if (name != k_tables[k]) continue;
            op.table = k;
            op.address = t.table[k] + static_cast<uint32_t>(index) * k_elem[k];
            // Only the tables ending in _r hold REAL values; all others count as INTEGER, timers
            // and counters included.
            op.type = (k == t_ll_r || k == t_mr_r || k == t_mw_r) ? 12 : 11;
            return true;
        }
        if (name == "ram") {
            op.address = t.ram_work + static_cast<uint32_t>(index) * 4;
            return true;
        }
        return fail("unknown table " + name);
    }

    // Appends the pair (code, operand) to a list, noting a constant's fix-up.
    bool add(std::vector<pair_item> &list, uint16_t code, const std::string &word, bool output, bool typed) {
        operand op;
        bool is_const = false;
        uint32_t ci = 0;
        if (!parse(word, op, is_const, ci)) return false;
        // A typed operand puts its own type, 11 or 12, in the code slot, and the code passed in is
        // then ignored.
        const uint16_t c = typed ? op.type : code;
        if (is_const) {
            // Presets are recognised by the identity of the list, since they may come before the
            // first rung, when there is no rung index to note.
            if (&list == &presets)
                preset_fixups.push_back({list.size(), ci});
            else
                fixups.push_back({static_cast<int>(rungs.size() - 1), list.size(), output, ci});
        }
        // The fix-up above took the list's size before this push, which is the position the pair
        // gets here. A constant's address is still 0 until layout() replaces it.
        list.push_back({c, op.address});
        return true;
    }

    bool instruction(std::istringstream &in, const std::string &op) {
        // There is a current rung because run() refuses instructions before the first one.
        rung_text &r = rungs.back();
        static const std::map<std::string, uint16_t> contacts = {{"xic", 7}, {"xio", 8}, {"or_xic", 9}, {"or_xio", 10}};
        static const std::map<std::string, uint16_t> single = {
            {"ote", 17}, {"otl", 18}, {"otu", 19}, {"ons", 20}, {"ton", 21}, {"tof", 22}, {"rto", 23},
            {"ctu", 24}, {"ctd", 25}, {"clr", 28}};
        // Each entry gives the instruction code and the number of operands that follow the first
        // one.
        static const std::map<std::string, std::pair<uint16_t, int>> math = {
            {"add", {29, 2}}, {"sub", {30, 2}}, {"mul", {31, 2}}, {"div", {32, 2}}, {"neg", {33, 1}},
            {"sqrt", {34, 1}}, {"fadd", {36, 2}}, {"fsub", {37, 2}}, {"fmul", {38, 2}}, {"fdiv", {39, 2}},
            {"fneg", {40, 1}}, {"fsqrt", {41, 1}}, {"and", {42, 2}}, {"or", {43, 2}}, {"xor", {44, 2}},
            {"not", {45, 1}}, {"eq", {46, 2}}, {"ne", {47, 2}}, {"lt", {48, 2}}, {"gt", {49, 2}},
            {"le", {50, 2}}, {"ge", {51, 2}}, {"lim", {52, 3}}, {"mov", {53, 1}}, {"fmov", {54, 1}},
            {"mvm", {56, 2}}, {"meq", {57, 3}}, {"shl", {58, 2}}, {"shr", {59, 2}}, {"rol", {60, 2}},
            {"ror", {61, 2}}, {"min", {62, 2}}, {"max", {63, 2}}};
        std::string a, b, c, d;
        if (auto it = contacts.find(op); it != contacts.end()) {
            // Contacts are laid out before the outputs, so one written after an output could not
            // keep its place and is refused.
            if (!r.outputs.empty()) return fail("contact after an output");
            in >> a;
            return add(r.contacts, it->second, a, false, false);
        }
        if (op == "bit") {
            if (!r.outputs.empty()) return fail("contact after an output");
            // A missing number leaves -1 in place, which the range test refuses.
            long n = -1;
            in >> n;
            if (n < 0 || n > 63) return fail("bit number 0 to 63");
            // The value is the bit number itself, not an address, so no operand is parsed.
            r.contacts.push_back({16, static_cast<uint32_t>(n)});
            return true;
        }
        if (op == "chain") {
            long n = 0;
            in >> n;
            // The initial 0 is out of range, so a line without a number fails here as well.
            if (n < 1 || n > 5 || !r.contacts.empty()) return fail("chain 1 to 5, before the contacts");
            r.chain = static_cast<uint32_t>(n);
            return true;
        }
        if (op == "setchain") {
            long n = 0;
            in >> n;
            if (n < 1 || n > 5) return fail("setchain 1 to 5");
            // Stored among the outputs, with the chain number as the value; any contact after it
            // in this rung is therefore refused.
            r.outputs.push_back({4, static_cast<uint32_t>(n)});
            return true;
        }
        if (op == "obit") {
            long n = -1;
            std::string kind;
            in >> n >> kind >> a;
            static const std::map<std::string, uint16_t> kinds = {{"ote", 17}, {"otl", 18}, {"otu", 19}, {"ons", 20}};
            auto k = kinds.find(kind);
            if (n < 0 || n > 63 || k == kinds.end()) return fail("obit N ote|otl|otu|ons OPERAND");
            // Takes two pairs, the bit number and then the output itself: obit 3 ote ll_i[0] gives
            // (16, 3) and (17, address of ll_i[0]). They must stay adjacent and in this order.
            r.outputs.push_back({16, static_cast<uint32_t>(n)});
            return add(r.outputs, k->second, a, true, false);
        }
        if (op == "rst") {
            in >> a;
            // Decided by the spelling of the operand: only ll_c[...] selects 27. A counter given
            // as a raw address gets 26.
            const bool counter = a.rfind("ll_c[", 0) == 0;
            return add(r.outputs, counter ? 27 : 26, a, true, false);
        }
        if (auto it = single.find(op); it != single.end()) {
            in >> a;
            return add(r.outputs, it->second, a, true, false);
        }
        if (auto it = math.find(op); it != math.end()) {
            in >> a;
            // The first operand carries the instruction code and the rest follow as pairs of their
            // own: add ll_i[0] ll_i[1] #5 gives codes 29, 11, 11. A missing operand reads as an
            // empty word, which parse() refuses.
            if (!add(r.outputs, it->second.first, a, true, false)) return false;
            for (int k = 0; k < it->second.second; ++k) {
                std::string w;
                in >> w;
                // Mask, shift and move-with-mask operands are plain words.
                const uint16_t code = it->second.first;
                // Raw operands get code 0 in place of a type, and this covers every operand after
                // the first of these instructions.
                const bool raw = code == 56 || code == 57 || (code >= 58 && code <= 61);
                if (!add(r.outputs, raw ? 0 : 11, w, true, !raw)) return false;
            }
            return true;
        }
        return fail("unknown instruction " + op);
    }

    bool run(const std::string &text) {
        std::istringstream lines(text);
        std::string l;
        while (std::getline(lines, l)) {
            ++line;
            // '#' starts a constant; a comment starts with "//" or ';'.
            for (const char *mark : {"//", ";"}) {
                const size_t at = l.find(mark);
                if (at != std::string::npos) l.erase(at);
            }
            std::istringstream in(l);
            std::string op;
            // Blank and comment-only lines are skipped after being counted, so error messages keep
            // the source's numbering.
            if (!(in >> op)) continue;
            if (op == "rung") {
                rungs.push_back(rung_text{});
                rungs.back().line = line;
                continue;
            }
            if (op == "preset") {
                std::string rec, value;
                in >> rec >> value;
                operand o;
                bool c = false;
                uint32_t ci = 0;
                if (!parse(rec, o, c, ci)) return false;
                // A constant, a raw address or a ram[] word has table -1 and is refused here too.
                if (o.table != t_ll_t && o.table != t_ll_c) return fail("preset of a timer or counter");
                // A preset is two pairs, the record and then its value with code 0: preset ll_t[2]
                // #500 gives (5, ll_t + 64) and (0, address of the word 500).
                presets.push_back({static_cast<uint16_t>(o.table == t_ll_t ? 5 : 6), o.address});
                if (!add(presets, 0, value, false, false)) return false;
                continue;
            }
            if (op == "revision") {
                unsigned long v = 0;
                in >> v;
                out.revision = static_cast<uint32_t>(v);
                continue;
            }
            if (rungs.empty()) return fail("instruction outside a rung");
            if (!instruction(in, op)) return false;
        }
        if (rungs.empty()) return fail("no rung");
        return layout();
    }

    bool layout() {
        // Rung section: the marker pair, then each rung's four header pairs, its
        // contacts and their end pair, its outputs and their end pair.
        const uint32_t start = t.program_start;
        // Counts pairs of 8 bytes each, starting with the marker. This pass must count exactly
        // what the second loop writes, or the stored addresses point to the wrong pairs. With
        // start 0x1000 and one rung of one contact and one output, the rung is at 0x1008, its
        // outputs at 0x1038, and 9 pairs are used.
        uint32_t pairs = 1;
        std::vector<uint32_t> at(rungs.size()), outs(rungs.size());
        for (size_t k = 0; k < rungs.size(); ++k) {
            at[k] = start + 8 * pairs;
            pairs += 4 + static_cast<uint32_t>(rungs[k].contacts.size()) + 1;
            outs[k] = start + 8 * pairs;
            pairs += static_cast<uint32_t>(rungs[k].outputs.size()) + 1;
        }
        // The marker and the end pair are present even without presets. In the example above these
        // 2 pairs put the data at 0x1000 + 72 + 16 = 0x1058.
        const uint32_t preset_pairs = 1 + static_cast<uint32_t>(presets.size()) + 1;
        const uint32_t data_start = start + 8 * pairs + 8 * preset_pairs;
        auto const_address = [&](uint32_t index) { return data_start + 4 * index; };
        // Rung result words: the RAM clear area, after the data words.
        const uint32_t clear = t.ram_work + 4 * static_cast<uint32_t>(constants.size());
        out.rungs.clear();
        out.rungs.push_back({1, 1});
        for (size_t k = 0; k < rungs.size(); ++k) {
            rung_text &r = rungs[k];
            // Constants must be patched before the lists are copied into the output below, as
            // later changes to the rung would not reach those copies.
            for (const fixup &f : fixups) {
                if (f.rung != static_cast<int>(k)) continue;
                (f.output ? r.outputs : r.contacts)[f.index].value = const_address(f.constant);
            }
            // The first header pair links to the next rung, and the last rung links back to the
            // first; a single rung links to itself.
            out.rungs.push_back({0, at[(k + 1) % rungs.size()]});
            out.rungs.push_back({0, outs[k]});
            // Each rung has its own result word, in rung order, which is why clear_words below
            // equals the number of rungs.
            out.rungs.push_back({0, clear + 4 * static_cast<uint32_t>(k)});
            out.rungs.push_back({0, r.chain});
            for (const pair_item &c : r.contacts) out.rungs.push_back(c);
            out.rungs.push_back({0, 0});
            for (const pair_item &o : r.outputs) out.rungs.push_back(o);
            out.rungs.push_back({0, 0});
        }
        // As with the rungs, patched before being copied.
        for (const auto &f : preset_fixups) presets[f.first].value = const_address(f.second);
        out.presets.clear();
        out.presets.push_back({1, 1});
        for (const pair_item &p : presets) out.presets.push_back(p);
        out.presets.push_back({0, 0});
        out.data = constants;
        out.clear_words = static_cast<uint32_t>(rungs.size());
        out.rung_count = static_cast<int>(rungs.size());
        return true;
    }
};

// Pads with zeros to the given width, so hex(5, 4) is "0005". The buffer holds the 8 digits of a
// 32-bit value and the NUL, so the width must not exceed 8.
std::string hex(uint32_t v, int digits) {
    char t[9];
    std::snprintf(t, sizeof t, "%0*X", digits, v);
    return t;
}

int digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool assemble(const std::string &text, const targets &t, program &out, std::string &error) {
    // Whatever the caller's program held is dropped first. After a failure it is incomplete,
    // possibly with only the revision set; on success the error text is empty.
    out = program{};
    assembler a(t, out);
    const bool ok = a.run(text);
    error = a.error;
    return ok;
}

std::vector<std::string> download_records(const program &p) {
    std::vector<std::string> out;
    // At most 20 pair items (12 digits) or 30 words a record.
    auto pairs = [&](const std::vector<pair_item> &list) {
        // Both limits come to 240 digits of payload. A list of 45 pairs gives records of 20, 20
        // and 5 pairs.
        for (size_t k = 0; k < list.size(); k += 20) {
            std::string r = "07";
            for (size_t j = k; j < list.size() && j < k + 20; ++j) r += hex(list[j].code, 4) + hex(list[j].value, 8);
            out.push_back(r);
        }
        // Ends the section and is sent even for an empty list, so the number of sections stays
        // constant.
        out.push_back("40");
    };
    pairs(p.rungs);
    pairs(p.presets);
    // Five word sections are always sent, but only the first has contents; the other four consist
    // of their end record alone.
    for (int s = 0; s < 5; ++s) {
        const std::vector<uint32_t> none;
        const std::vector<uint32_t> &words = s == 0 ? p.data : none;
        for (size_t k = 0; k < words.size(); k += 30) {
            std::string r = "07";
            for (size_t j = k; j < words.size() && j < k + 30; ++j) r += hex(words[j], 8);
            out.push_back(r);
        }
        out.push_back("40");
    }
    out.push_back("41" + hex(p.clear_words, 8) + hex(p.revision, 8));
    return out;
}

std::string frame(const std::string &text) {
    unsigned sum = 0;
    for (size_t k = 0; k + 1 < text.size(); k += 2) sum += static_cast<unsigned>(digit(text[k]) * 16 + digit(text[k + 1]));
    // The check byte brings the sum of all bytes to 0 modulo 256: "40" becomes ":40C0". The outer
    // mask turns 0x100 into 00 when the sum is already a multiple of 256. The text must be an even
    // number of hex digits, since they are not checked here.
    return ":" + text + hex((0x100u - (sum & 0xFFu)) & 0xFFu, 2) + "\r\n";
}

// Reverses frame(), ignoring anything before the first colon. Every failure returns an empty
// string, as does a valid record without payload.
std::string unframe(const std::string &record) {
    const size_t colon = record.find(':');
    if (colon == std::string::npos) return {};
    std::string body = record.substr(colon + 1);
    while (!body.empty() && (body.back() == '\r' || body.back() == '\n')) body.pop_back();
    if (body.size() < 2 || body.size() % 2 != 0) return {};
    unsigned sum = 0;
    for (size_t k = 0; k < body.size(); k += 2) {
        const int hi = digit(body[k]), lo = digit(body[k + 1]);
        if (hi < 0 || lo < 0) return {};
        sum += static_cast<unsigned>(hi * 16 + lo);
    }
    // The check byte was included in the sum, so an intact record gives 0: 0x40 + 0xC0 = 0x100.
    if ((sum & 0xFFu) != 0) return {};
    return body.substr(0, body.size() - 2);
}

}  // namespace llasm
