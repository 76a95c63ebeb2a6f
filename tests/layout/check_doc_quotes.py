#!/usr/bin/env python3
"""Checks that the code a page quotes still stands in the code.

    check_doc_quotes.py ROOT PAGE...

A fenced block right after a line `<!-- quoted: PATH -->` (PATH relative to ROOT) must
stand in that file as it is: its lines, in order, one after the other. Prints every block
that does not, with the page's line, and exits 1; exits 0 when every quote holds."""
import os
import re
import sys


def quotes(page):
    """(line number, path, lines) of every quoted block of the page."""
    lines = open(page, encoding="utf-8").read().split("\n")
    found = []
    i = 0
    while i < len(lines):
        m = re.match(r"\s*<!-- quoted: (\S+) -->\s*$", lines[i])
        if not m:
            i += 1
            continue
        start = i + 1
        if start >= len(lines) or not lines[start].strip().startswith("```"):
            found.append((i + 1, m.group(1), None))
            i += 1
            continue
        end = start + 1
        while end < len(lines) and not lines[end].strip().startswith("```"):
            end += 1
        found.append((start + 1, m.group(1), lines[start + 1:end]))
        i = end + 1
    return found


def stands_in(block, text):
    n = len(block)
    return any(text[k:k + n] == block for k in range(len(text) - n + 1))


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: check_doc_quotes.py ROOT PAGE...")
    root = sys.argv[1]
    bad = 0
    count = 0
    for page in sys.argv[2:]:
        for line, path, block in quotes(page):
            count += 1
            where = f"{page}:{line}"
            if block is None:
                print(f"{where}: the quote of {path} is no fenced block")
                bad += 1
                continue
            full = os.path.join(root, path)
            if not os.path.isfile(full):
                print(f"{where}: {path} does not exist")
                bad += 1
                continue
            text = open(full, encoding="utf-8").read().split("\n")
            if not block or not stands_in(block, text):
                print(f"{where}: the block no longer stands in {path}")
                bad += 1
    if count == 0:
        print("no quoted blocks found")
        return 1
    print(f"{count} quoted blocks, {bad} that do not stand in their files")
    return 1 if bad else 0


sys.exit(main())
