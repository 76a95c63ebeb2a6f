#!/usr/bin/env python3
"""Runs the tests of a build tree as ctest lists them and prints the CPU seconds of each
(user and system, the test program and every process it waited for: coder, the
compilers of its build, the controllers it ran), most first, with the sums per test
program. CPU seconds hold on a loaded host where wall-clock times do not: their sum
divided by the cores is the least time a run of the suite can take there.

  scripts/test-cpu.py BUILD_DIR [-j JOBS] [-E EXCLUDE] [-R INCLUDE] [--top N] [--tsv FILE]

Tests that ctest runs alone (RUN_SERIAL) run here after all the others, one at a time.
A test that fails is marked FAIL; its output is not kept (ctest shows it)."""

import argparse
import json
import os
import re
import resource
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def run_one(test):
    props = properties(test)
    env = dict(os.environ)
    for entry in props.get("ENVIRONMENT", []):
        name, _, value = entry.partition("=")
        env[name] = value
    timeout = props.get("TIMEOUT", 1500)
    start = time.monotonic()
    # Reaped with wait4(), which gives the rusage of the test and of every process it
    # waited for.
    proc = subprocess.Popen(test["command"], cwd=props.get("WORKING_DIRECTORY"), env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = start + timeout
    status, usage = None, None
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid == proc.pid:
            break
        if time.monotonic() > deadline:
            proc.kill()
            pid, status, usage = os.wait4(proc.pid, 0)
            status = -1
            break
        time.sleep(0.05)
    proc.returncode = 0  # reaped here
    wall = time.monotonic() - start
    ok = status == 0
    return test["name"], test["command"][0], usage.ru_utime, usage.ru_stime, wall, ok


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("build_dir")
    ap.add_argument("-j", type=int, default=4)
    ap.add_argument("-E", dest="exclude")
    ap.add_argument("-R", dest="include")
    ap.add_argument("--top", type=int, default=40)
    ap.add_argument("--tsv")
    args = ap.parse_args()
    listing = subprocess.run(["ctest", "--test-dir", args.build_dir, "--show-only=json-v1"], check=True,
                             capture_output=True, text=True).stdout
    tests = [t for t in json.loads(listing)["tests"] if "command" in t]
    if args.include:
        tests = [t for t in tests if re.search(args.include, t["name"])]
    if args.exclude:
        tests = [t for t in tests if not re.search(args.exclude, t["name"])]
    alone = [t for t in tests if properties(t).get("RUN_SERIAL")]
    shared = [t for t in tests if not properties(t).get("RUN_SERIAL")]
    begin = time.monotonic()
    with ThreadPoolExecutor(max_workers=args.j) as pool:
        results = list(pool.map(run_one, shared))
    results += [run_one(t) for t in alone]
    elapsed = time.monotonic() - begin
    results.sort(key=lambda r: r[2] + r[3], reverse=True)
    if args.tsv:
        with open(args.tsv, "w") as f:
            f.write("test\tprogram\tuser_s\tsys_s\twall_s\tresult\n")
            for name, prog, user, sys_s, wall, ok in results:
                f.write(f"{name}\t{os.path.basename(prog)}\t{user:.2f}\t{sys_s:.2f}\t{wall:.2f}\t{'ok' if ok else 'FAIL'}\n")
    print(f"{'cpu s':>8} {'user':>8} {'sys':>7} {'wall':>7}  test")
    for name, prog, user, sys_s, wall, ok in results[:args.top]:
        print(f"{user + sys_s:8.1f} {user:8.1f} {sys_s:7.1f} {wall:7.1f}  {name}{'' if ok else '  FAIL'}")
    per_program = {}
    for name, prog, user, sys_s, wall, ok in results:
        p = per_program.setdefault(os.path.basename(prog), [0, 0.0, 0.0])
        p[0] += 1
        p[1] += user + sys_s
        p[2] += wall
    print("\nper program:")
    for prog, (n, cpu, wall) in sorted(per_program.items(), key=lambda kv: kv[1][1], reverse=True):
        print(f"{cpu:8.1f} s cpu {wall:8.1f} s wall  {n:4d} tests  {prog}")
    total_user = sum(r[2] for r in results)
    total_sys = sum(r[3] for r in results)
    failed = [r[0] for r in results if not r[5]]
    print(f"\n{len(results)} tests: {total_user:.1f} s user, {total_sys:.1f} s sys, "
          f"{(total_user + total_sys) / 2:.1f} s CPU per core on 2 cores, {elapsed:.1f} s wall here with -j {args.j}")
    if failed:
        print(f"{len(failed)} failed: " + " ".join(failed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
