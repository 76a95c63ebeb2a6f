/*
 * Judges a download module from its bytes in memory and returns either acceptance or the first
 * reason for refusal. check_module copies out the ELF header and then the section table, and
 * checks every section's bounds before it scans the contents, because the later reads take their
 * offsets straight from those headers. One pass over the sections gathers generation stamps and
 * defined global symbols, and the verdict is drawn from both afterwards. check_digest is an
 * independent test of the bytes against a recorded SHA-256; neither function calls the other.
 */
#include "module_check.h"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "QXImage.h"
#include "sha256.h"

namespace {

#if __SIZEOF_POINTER__ == 8
using Ehdr = Elf64_Ehdr;
using Shdr = Elf64_Shdr;
using Sym = Elf64_Sym;
// The class follows the pointer size of this build, so a 64-bit build refuses 32-bit objects and
// the other way round.
constexpr unsigned char kClass = ELFCLASS64;
#define SYM_BIND ELF64_ST_BIND
#else
using Ehdr = Elf32_Ehdr;
using Shdr = Elf32_Shdr;
using Sym = Elf32_Sym;
constexpr unsigned char kClass = ELFCLASS32;
#define SYM_BIND ELF32_ST_BIND
#endif

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned char kData = ELFDATA2LSB;
#else
constexpr unsigned char kData = ELFDATA2MSB;
#endif

// The result's ok flag keeps its default of false, so setting the reason is enough to refuse.
module_check refuse(const std::string& why) {
    module_check r;
    r.problem = why;
    return r;
}

// A copy of a record at `offset`, when the whole record lies inside the file.
template <typename T>
bool record_at(const std::string& bytes, unsigned long long offset, T& out) {
    // The offset is compared first so that the subtraction cannot wrap. With 100 bytes and a
    // 64-byte record, offset 36 passes and 37 fails.
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    // Copied rather than cast, because a record may start at an address that is not aligned for
    // its type.
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

bool inside(const std::string& bytes, const Shdr& s) {
    // A NOBITS section such as .bss takes no space in the file, so its size may exceed the file's.
    // Code that reads section contents must therefore exclude this type itself.
    if (s.sh_type == SHT_NOBITS) return true;
    return s.sh_offset <= bytes.size() && s.sh_size <= bytes.size() - s.sh_offset;
}

// The NUL-terminated name at `at` of a string table, or empty.
std::string name_at(const std::string& bytes, const Shdr& table, unsigned long long at) {
    // Relies on inside() having accepted the table: only then do the pointers below stay within
    // the bytes. An index past the table gives an empty name.
    if (table.sh_type == SHT_NOBITS || at >= table.sh_size) return std::string();
    const char* begin = bytes.data() + table.sh_offset + at;
    const char* end = bytes.data() + table.sh_offset + table.sh_size;
    // The search stops at the table's end, so a name without a terminator comes back empty instead
    // of running into the next section.
    const void* nul = std::memchr(begin, '\0', static_cast<size_t>(end - begin));
    return nul ? std::string(begin, static_cast<const char*>(nul)) : std::string();
}

}  // namespace

unsigned host_machine() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    Ehdr h;
    // A failed open also makes this read fail, so both cases return 0.
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return 0;
    return h.e_machine;
}

module_check check_module(const std::string& bytes, unsigned machine, int generation) {
    Ehdr h;
    if (!record_at(bytes, 0, h) || std::memcmp(h.e_ident, ELFMAG, SELFMAG) != 0)
        return refuse("not a download module: not an object file");
    // Class and byte order are tested before the machine number, which has its meaning only when
    // the header uses this build's layout.
    if (h.e_ident[EI_CLASS] != kClass || h.e_ident[EI_DATA] != kData || h.e_machine != machine)
        return refuse("not a download module of this host: an object file of another machine");
    if (h.e_type != ET_REL) return refuse("not a download module: not a relocatable object");
    // The entry size must match because the table is read as consecutive Shdr records. ELF also
    // uses a zero count for very large section tables, and those are refused here too.
    if (h.e_shoff == 0 || h.e_shentsize != sizeof(Shdr) || h.e_shnum == 0 || h.e_shstrndx >= h.e_shnum)
        return refuse("not a download module: the object has no readable section table");
    std::vector<Shdr> sections(h.e_shnum);
    for (unsigned i = 0; i < h.e_shnum; ++i) {
        if (!record_at(bytes, h.e_shoff + static_cast<unsigned long long>(i) * sizeof(Shdr), sections[i]) ||
            !inside(bytes, sections[i]))
            return refuse("not a download module: a section lies outside the file");
    }
    const Shdr& names = sections[h.e_shstrndx];
    std::set<std::string> defined;
    std::vector<std::string> stamps;
    bool stamp_section = false;
    for (const Shdr& s : sections) {
        // Every section of this name adds to the same list of stamps.
        if (name_at(bytes, names, s.sh_name) == QX_GENERATION_SECTION && s.sh_type != SHT_NOBITS) {
            stamp_section = true;
            // NUL-separated stamps, one per object built against the system files;
            // alignment may leave NULs between them.
            std::string text;
            for (unsigned long long k = 0; k < s.sh_size; ++k) {
                const char c = bytes[static_cast<size_t>(s.sh_offset + k)];
                // A NUL ends a stamp only if characters were collected, so "A", NUL, NUL, "B"
                // yields two stamps and no empty one.
                if (c != '\0') {
                    text += c;
                } else if (!text.empty()) {
                    stamps.push_back(text);
                    text.clear();
                }
            }
            // Keeps a last stamp that runs up to the section's end without a NUL.
            if (!text.empty()) stamps.push_back(text);
        }
        if (s.sh_type != SHT_SYMTAB) continue;
        // In a symbol table, sh_link is the index of the string table that holds its names, so it
        // must be in range before it is used.
        if (s.sh_entsize != sizeof(Sym) || s.sh_link >= sections.size())
            return refuse("not a download module: its symbol table cannot be read");
        const Shdr& strings = sections[s.sh_link];
        for (unsigned long long at = 0; at + sizeof(Sym) <= s.sh_size; at += sizeof(Sym)) {
            Sym sym;
            std::memcpy(&sym, bytes.data() + s.sh_offset + at, sizeof sym);
            // Undefined entries are mere references, and local or weak symbols do not count as
            // definitions here.
            if (sym.st_shndx == SHN_UNDEF || SYM_BIND(sym.st_info) != STB_GLOBAL) continue;
            defined.insert(name_at(bytes, strings, sym.st_name));
        }
    }
    for (const char* needed : {"init_application", "MasterClockSched", "_uvMOEDATE"})
        if (defined.count(needed) == 0)
            return refuse(std::string("not a download module made by coder: it defines no ") + needed);
    const std::string want = std::string(QX_GENERATION_PREFIX) + std::to_string(generation);
    // A stamp section holding nothing but NULs is treated like a missing one.
    if (!stamp_section || stamps.empty())
        return refuse("built against system files without a generation stamp, older than generation " +
                      std::to_string(generation) + " of this host controller; build it again with this coder");
    // One differing stamp refuses the whole module, even if the others match; the message names
    // the first that differs.
    for (const std::string& stamp : stamps) {
        if (stamp == want) continue;
        const std::string theirs = stamp.compare(0, std::strlen(QX_GENERATION_PREFIX), QX_GENERATION_PREFIX) == 0
                                       ? "generation " + stamp.substr(std::strlen(QX_GENERATION_PREFIX))
                                       : "an unknown generation";
        return refuse("built against system files of " + theirs + ", but this host controller runs generation " +
                      std::to_string(generation) + "; build it again with this coder");
    }
    module_check ok;
    ok.ok = true;
    return ok;
}

module_check check_digest(const std::string& bytes, const std::string& digest_text, const std::string& module_name) {
    std::string hex, name;
    // The text and the name are checked before the hash is computed, so a digest line for another
    // file is reported as such and not as a changed module.
    if (!sha256::parse_line(digest_text, hex, name))
        return refuse("its digest file " + module_name + ".sha256 holds no SHA-256 line as coder writes it");
    if (name != module_name) return refuse("its digest file " + module_name + ".sha256 is the digest of " + name);
    if (hex != sha256::hex(sha256::of(bytes)))
        return refuse("its SHA-256 digest is not the one coder recorded in " + module_name +
                      ".sha256: the module was changed after it was built; build it again");
    module_check ok;
    ok.ok = true;
    return ok;
}
