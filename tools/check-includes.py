#!/usr/bin/env python3
"""Checks that every #include of the program goes the way the floors allow.

The program logic stands on four floors (docs/HACKING.md); a file uses its own floor and the
floors below it, and includes nothing but the C++ standard library from outside the tree: no
SDL, no emscripten, no POSIX, nothing of host/ nor of the pieces the hosts share. Those pieces
(keys/, picture/ and the recipe's carriers in recipe/) stand above the program logic: they
may include it, the platform and each other, and host/'s shared services, but no host. The
hosts stand above it all and may include the program logic, the shared pieces and the
platform, except the emulated devices' records: a host tells the devices what happened through
input/reports and asks through input/keyboard and input/mouse, so no include of a host leads
to input/devices.h, directly or through the headers it includes. Quoted includes name files of
the tree from its root, or bare names of files the build generates (*.inc).

Usage: check-includes.py [ROOT]   (ROOT: the source tree, by default the one holding this
script). Prints one line FILE:LINE: ... for each include against the rules and exits 1 when
there is one, 0 otherwise.
"""

import fnmatch
import os
import re
import sys

# The floors of the program logic, lowest first: a file is on the first floor one of whose
# patterns matches its path. A file of the program logic on no floor is itself an error, so
# that a new file is given its place here.
FLOORS = [
    ("the host interface", ["shell/host.h"]),
    ("devices, graphics and run-time services",
     ["input/*", "texts/*", "shell/graphics.*", "shell/runtime.*", "shell/window.*",
      "shell/shell_state.h", "recipe/recipe.h", "recipe/recorder.h"]),
    ("formula, view and dialogs", ["formula/*", "view/*", "dialogs/*", "recipe/*"]),
    ("main sequence and commands",
     ["shell/main_sequence.cpp", "shell/commands.cpp", "shell/shell.h"]),
]
LOGIC_DIRS = ["formula", "view", "dialogs", "shell", "input", "texts", "recipe"]
HOST_DIR = "host"
# The pieces the hosts share, above the program logic: whole rooms, and the recipe's carriers
# (its picture chunk, its page check, its replay at a host's polls) beside the recipe.
SHARED_DIRS = ["keys", "picture"]
SHARED_FILES = ["recipe/png_recipe.*", "recipe/png_chunks.*", "recipe/page_check.*",
                "recipe/page_check_table.cpp", "recipe/crc32.*", "recipe/replay_feed.*",
                "recipe/given.*"]
# The services of host/ that every host shares, which the shared pieces may use too.
HOST_SHARED = ["host/output_file.*", "host/standard_output.*", "host/processors.*"]
# The programs built on everything, above the hosts.
ABOVE_DIRS = ["tools", "tests", "bench"]
SOURCE_SUFFIXES = (".h", ".cpp", ".inc")
# The devices' records, which no host may reach by its includes.
DEVICES = "input/devices.h"

# The C++ standard library (C++20), with the C library's <c...> forms.
STANDARD = set("""
algorithm any array atomic barrier bit bitset charconv chrono compare complex concepts
condition_variable coroutine deque exception execution filesystem format forward_list fstream
functional future initializer_list iomanip ios iosfwd iostream istream iterator latch limits
list locale map memory memory_resource mutex new numbers numeric optional ostream queue random
ranges ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream
stack stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
version
cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg
cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())
# The compiler's vector instructions: no system service behind them.
INSTRUCTION_SETS = {"immintrin.h", "wasm_simd128.h", "arm_neon.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]*)[>"]')


def floor_of(path):
    for number, (_, patterns) in enumerate(FLOORS):
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            return number
    return None


def top_dir(path):
    return path.split("/", 1)[0]


def is_shared(path):
    return top_dir(path) in SHARED_DIRS or any(fnmatch.fnmatchcase(path, p) for p in SHARED_FILES)


def check_include(root, path, floor, bracket, name):
    """The rule an include of `path` breaks, or None."""
    in_host = top_dir(path) == HOST_DIR
    shared = is_shared(path)
    if bracket == "<":
        if in_host or shared or name in STANDARD or name in INSTRUCTION_SETS:
            return None
        return "program logic includes only the C++ standard library, not a platform header"
    if "/" not in name and name.endswith(".inc"):
        return None  # made by the build in its generated/ folder (the font, the icon)
    if not os.path.isfile(os.path.join(root, name)):
        return "a quoted include names a file of the tree from its root"
    target_dir = top_dir(name)
    if in_host:
        if target_dir in LOGIC_DIRS or target_dir == HOST_DIR or target_dir in SHARED_DIRS:
            return None
        return "a host includes only the program logic, the shared pieces and host/, not %s/" % (
            target_dir)
    if shared:
        if target_dir == HOST_DIR:
            if any(fnmatch.fnmatchcase(name, p) for p in HOST_SHARED):
                return None
            return "a shared piece includes no host"
        if target_dir in LOGIC_DIRS or target_dir in SHARED_DIRS:
            return None
        return "a shared piece includes only the program logic and the shared pieces, not %s/" % (
            target_dir)
    if is_shared(name):
        return "program logic includes nothing from the pieces the hosts share (%s)" % name
    if target_dir == HOST_DIR or target_dir in ABOVE_DIRS:
        return "program logic includes nothing from %s/" % target_dir
    if target_dir not in LOGIC_DIRS:
        return "%s/ is on no floor: give it one in tools/check-includes.py" % target_dir
    target = floor_of(name)
    if target is None:
        return None  # reported as a file on no floor
    if target > floor:
        return "a file on floor %d (%s) includes nothing from floor %d (%s)" % (
            floor + 1, FLOORS[floor][0], target + 1, FLOORS[target][0])
    return None


def sources(root):
    for top in LOGIC_DIRS + SHARED_DIRS + [HOST_DIR]:
        for directory, subdirs, files in os.walk(os.path.join(root, top)):
            subdirs.sort()
            for f in sorted(files):
                if f.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(directory, f)
                    yield os.path.relpath(full, root).replace(os.sep, "/")


def quoted_includes(root, path):
    """The quoted includes of `path` that name files of the tree, with their lines."""
    found = []
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m and m.group(1) == '"' and os.path.isfile(os.path.join(root, m.group(2))):
                found.append((number, m.group(2)))
    return found


def reaches_devices(root, name, seen):
    """Whether including `name` brings in the devices' records, itself or through a header."""
    if name == DEVICES:
        return True
    if name in seen:
        return seen[name]
    seen[name] = False  # an include cycle leads nowhere new
    seen[name] = any(reaches_devices(root, n, seen) for _, n in quoted_includes(root, name))
    return seen[name]


def check(root):
    faults = []
    seen = {}
    for path in sources(root):
        floor = None
        if top_dir(path) != HOST_DIR and not is_shared(path):
            floor = floor_of(path)
            if floor is None:
                faults.append("%s:1: program logic on no floor: give it one in "
                              "tools/check-includes.py" % path)
                continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                rule = check_include(root, path, floor, m.group(1), m.group(2))
                if rule:
                    close = ">" if m.group(1) == "<" else '"'
                    faults.append("%s:%d: #include %s%s%s: %s" %
                                  (path, number, m.group(1), m.group(2), close, rule))
        if top_dir(path) == HOST_DIR:
            for number, name in quoted_includes(root, path):
                if reaches_devices(root, name, seen):
                    faults.append('%s:%d: #include "%s": a host reaches the devices only through '
                                  "input/reports, input/keyboard and input/mouse, never %s" %
                                  (path, number, name, DEVICES))
    return faults


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
