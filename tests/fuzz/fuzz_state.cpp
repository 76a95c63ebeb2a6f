/*
 * Keeps copies of chosen writable variables of the running program, so that a caller can put them
 * back and tell whether their bytes have changed. take() looks the listed names up in the symbol
 * table of the program's own ELF file and stores each match's run-time address and bytes in
 * g_vars. restore() and digest() then walk g_vars, so take() has to run first, at the moment whose
 * state is wanted. Only a variable's own bytes are covered: memory that it points to is neither
 * copied nor summed.
 */
#include "fuzz_state.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace fuzz_state {
namespace {

struct variable {
    unsigned char *at;
    size_t size;
    std::vector<unsigned char> taken;
    std::string name;
};
std::vector<variable> g_vars;

// The load address of the program itself (0 for a program that is not position independent).
uintptr_t program_bias() {
    uintptr_t bias = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *out) {
            *static_cast<uintptr_t *>(out) = info->dlpi_addr;
            return 1;  // the first entry is the program
        },
        &bias);
    return bias;
}

// The copies go byte by byte past the sanitizers: a variable's bytes are read and
// written whole, whatever the program's own code marks in them.
__attribute__((no_sanitize("address", "undefined"))) void copy_bytes(unsigned char *to, const unsigned char *from,
                                                                      size_t n) {
    // The volatile target keeps the compiler from turning the loop into a memcpy call, which the
    // address sanitizer would intercept and check.
    volatile unsigned char *t = to;
    for (size_t i = 0; i < n; ++i) t[i] = from[i];
}

}  // namespace

// The list has one variable a line: a bare name for an external one, or a source file name, a
// blank and the name for a local one. A name that matches nothing is passed over, so the returned
// count shows how many variables were really taken.
size_t take(const char *list) {
    std::set<std::string> external;
    std::set<std::pair<std::string, std::string>> internal;
    std::istringstream lines(list);
    std::string line;
    while (std::getline(lines, line)) {
        // "main.cpp g_n" has its blank at 8 and gives the pair "main.cpp" and "g_n".
        const size_t blank = line.find(' ');
        if (line.empty()) continue;
        if (blank == std::string::npos)
            external.insert(line);
        else
            internal.insert({line.substr(0, blank), line.substr(blank + 1)});
    }
    // Cleared before the first early return, so that after a failure restore() writes nothing
    // instead of older copies.
    g_vars.clear();
    const int fd = ::open("/proc/self/exe", O_RDONLY);
    if (fd < 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_size < static_cast<off_t>(sizeof(Elf64_Ehdr))) {
        ::close(fd);
        return 0;
    }
    const size_t file_size = static_cast<size_t>(st.st_size);
    void *map = ::mmap(nullptr, file_size, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED) return 0;
    const auto *base = static_cast<const unsigned char *>(map);
    const auto *eh = reinterpret_cast<const Elf64_Ehdr *>(base);
    const bool elf64 = std::memcmp(eh->e_ident, ELFMAG, SELFMAG) == 0 && eh->e_ident[EI_CLASS] == ELFCLASS64 &&
                       eh->e_shoff + static_cast<size_t>(eh->e_shnum) * sizeof(Elf64_Shdr) <= file_size;
    if (elf64) {
        const auto *sh = reinterpret_cast<const Elf64_Shdr *>(base + eh->e_shoff);
        const uintptr_t bias = program_bias();
        // With no usable name table the size stays 0, every section then fails the sh_name test
        // below, and nothing is taken.
        const char *section_names = "";
        size_t sections_size = 0;
        if (eh->e_shstrndx < eh->e_shnum && sh[eh->e_shstrndx].sh_offset + sh[eh->e_shstrndx].sh_size <= file_size) {
            section_names = reinterpret_cast<const char *>(base + sh[eh->e_shstrndx].sh_offset);
            sections_size = sh[eh->e_shstrndx].sh_size;
        }
        for (unsigned s = 0; s < eh->e_shnum; ++s) {
            if (sh[s].sh_type != SHT_SYMTAB || sh[s].sh_link >= eh->e_shnum) continue;
            const Elf64_Shdr &strs = sh[sh[s].sh_link];
            if (sh[s].sh_offset + sh[s].sh_size > file_size || strs.sh_offset + strs.sh_size > file_size) continue;
            const auto *syms = reinterpret_cast<const Elf64_Sym *>(base + sh[s].sh_offset);
            const size_t count = sh[s].sh_size / sizeof(Elf64_Sym);
            const char *names = reinterpret_cast<const char *>(base + strs.sh_offset);
            // A file symbol comes before the local symbols of its source file, so the last one
            // seen tells whose locals follow.
            std::string file;
            for (size_t i = 0; i < count; ++i) {
                const Elf64_Sym &sym = syms[i];
                if (sym.st_name >= strs.sh_size) continue;
                const std::string name = names + sym.st_name;
                const int type = ELF64_ST_TYPE(sym.st_info), bind = ELF64_ST_BIND(sym.st_info);
                if (type == STT_FILE) {
                    file = name;
                    continue;
                }
                if (type != STT_OBJECT || sym.st_size == 0 || sym.st_shndx == SHN_UNDEF || sym.st_shndx >= eh->e_shnum)
                    continue;
                // Data and bss only: the relocated read-only data is write protected at run time.
                const Elf64_Shdr &in = sh[sym.st_shndx];
                if ((in.sh_flags & SHF_WRITE) == 0 || in.sh_name >= sections_size) continue;
                const std::string section = section_names + in.sh_name;
                if (section.rfind(".data.rel.ro", 0) == 0 ||
                    (section.rfind(".data", 0) != 0 && section.rfind(".bss", 0) != 0))
                    continue;
                // Two source files may each have a static of the same name, so locals must match
                // by file as well.
                const bool wanted = bind == STB_LOCAL ? internal.count({file, name}) != 0 : external.count(name) != 0;
                if (!wanted) continue;
                variable v;
                // The symbol holds a link-time address: 0x4010 with a bias of 0x555555554000 lies
                // at 0x555555558010.
                v.at = reinterpret_cast<unsigned char *>(bias + sym.st_value);
                v.size = sym.st_size;
                v.name = name;
                v.taken.resize(v.size);
                copy_bytes(v.taken.data(), v.at, v.size);
                g_vars.push_back(std::move(v));
            }
        }
    }
    ::munmap(map, file_size);
    return g_vars.size();
}

void restore() {
    for (variable &v : g_vars) copy_bytes(v.at, v.taken.data(), v.size);
}

// FNV-1a over the current bytes, in the order of g_vars. Names in left_out match without their
// file, so same-named statics are all skipped.
uint64_t digest(std::initializer_list<const char *> left_out) {
    uint64_t h = 14695981039346656037ull;
    std::vector<unsigned char> now;
    for (const variable &v : g_vars) {
        bool skip = false;
        for (const char *name : left_out) skip = skip || v.name == name;
        if (skip) continue;
        now.resize(v.size);
        copy_bytes(now.data(), v.at, v.size);
        for (unsigned char b : now) h = (h ^ b) * 1099511628211ull;
    }
    return h;
}

}  // namespace fuzz_state
