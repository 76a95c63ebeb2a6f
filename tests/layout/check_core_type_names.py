#!/usr/bin/env python3
"""coder/core names no block type: no string literal in a source or header of
coder/core equals the name of a template of coder/templates/data/*.tpl. What a block
type is (its state, its tunables, its place in the execution order ...) is a property
line of its record, which core reads from the block's template.

    check_core_type_names.py CODER_DIR

Prints every such literal as "file:line: ..." and exits with 1 when there is one.
Comments are not read; a character literal, a raw string and a digit separator are
stepped over as the compiler reads them.
"""
import os
import re
import sys


def template_names(data_dir):
    names = {}
    for n in sorted(os.listdir(data_dir)):
        if not n.endswith(".tpl"):
            continue
        path = os.path.join(data_dir, n)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = re.match(r"\s*template\s+(\S+)", line)
                if m:
                    names.setdefault(m.group(1), f"data/{n}:{number}")
    return names


def string_literals(text):
    """The string literals of C++ source text: (line, contents without the quotes)."""
    i, n, line = 0, len(text), 1
    token_start = None  # start of the identifier or number being read, else None
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            token_start = None
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == '"':
            word = text[token_start:i] if token_start is not None else ""
            if word.endswith("R"):  # a raw string: R"delim( ... )delim"
                open_paren = text.find("(", i)
                delim = text[i + 1:open_paren]
                end = text.find(")" + delim + '"', open_paren)
                end = n if end < 0 else end
                yield line, text[open_paren + 1:end]
                stop = min(n, end + len(delim) + 2)
            else:
                j = i + 1
                while j < n and text[j] != '"' and text[j] != "\n":
                    j += 2 if text[j] == "\\" else 1
                yield line, text[i + 1:j]
                stop = j + 1
            line += text.count("\n", i, stop)
            i = stop
            token_start = None
        elif c == "'":
            if token_start is not None and text[token_start].isdigit():
                i += 1  # a digit separator: 1'000
                continue
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            token_start = None
        elif c.isalnum() or c == "_":
            if token_start is None:
                token_start = i
            i += 1
        else:
            token_start = None
            i += 1


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    coder = os.path.abspath(sys.argv[1])
    names = template_names(os.path.join(coder, "templates", "data"))
    if not names:
        print(f"no template records under {coder}/templates/data", file=sys.stderr)
        return 2
    core = os.path.join(coder, "core")
    problems = []
    for dirpath, _, files in os.walk(core):
        for n in sorted(files):
            if not n.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, n)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            rel = os.path.relpath(path, coder)
            for number, literal in string_literals(text):
                if literal in names:
                    problems.append(f"coder/{rel}:{number}: \"{literal}\" names a block type "
                                    f"(template at {names[literal]}); ask the block's type properties instead")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} string literals in coder/core name a block type")
        return 1
    print(f"no string literal in coder/core names one of the {len(names)} block types")
    return 0


if __name__ == "__main__":
    sys.exit(main())
