#!/usr/bin/env python3
"""The include check on small trees: one include planted in a tree that otherwise holds."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools",
                      "check-includes.py")

# A tree that holds: one file on each floor using the one below, and a host using them all.
GOOD_TREE = {
    "shell/host.h": "#pragma once\n#include <cstdint>\n",
    "input/keycodes.h": "#pragma once\n",
    "input/devices.h": '#pragma once\n#include "shell/host.h"\n#include "input/keycodes.h"\n',
    "view/view.h": '#pragma once\n#include "input/keycodes.h"\n',
    "view/drawing.cpp": '#include <immintrin.h>\n#include <thread>\n#include "view/view.h"\n',
    "shell/graphics.cpp": '#include "font_cp866.inc"\n',
    "shell/main_sequence.cpp": '#include "view/view.h"\n#include "input/devices.h"\n',
    "host/sdl/main.cpp": '#include <SDL.h>\n#include <unistd.h>\n#include "view/view.h"\n',
    "keys/keymap.h": '#include "input/keycodes.h"\n',
    "tests/harness.h": '#include "keys/keymap.h"\n',
}


def run_check(planted):
    """Runs the check on the good tree with `planted` (path: text) added or replacing files."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**GOOD_TREE, **planted}.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class IncludeCheck(unittest.TestCase):
    def test_the_good_tree_passes(self):
        self.assertEqual(run_check({}), (0, ""))

    def test_each_wrong_include_is_named_with_its_line(self):
        cases = [
            # (the planted file, its text, the line the check names, a word of its reason)
            ("dialogs/help.cpp", '#include <string>\n#include <unistd.h>\n',
             "dialogs/help.cpp:2: #include <unistd.h>", "platform header"),
            ("view/view.cpp", '#include "view/view.h"\n#include <SDL.h>\n',
             "view/view.cpp:2: #include <SDL.h>", "platform header"),
            ("formula/formula.h", '#pragma once\n\n#include <emscripten.h>\n',
             "formula/formula.h:3: #include <emscripten.h>", "platform header"),
            ("input/mouse.cpp", '#include "host/title.h"\n',
             'input/mouse.cpp:1: #include "host/title.h"', "nothing from host/"),
            ("input/mouse.cpp", '#include "keys/keymap.h"\n',
             'input/mouse.cpp:1: #include "keys/keymap.h"', "the hosts share"),
            ("recipe/format.cpp", '#include "recipe/png_recipe.h"\n',
             'recipe/format.cpp:1: #include "recipe/png_recipe.h"', "the hosts share"),
            ("picture/picture.cpp", '#include "host/sdl/sdl_host.h"\n',
             'picture/picture.cpp:1: #include "host/sdl/sdl_host.h"', "includes no host"),
            ("recipe/png_recipe.cpp", '#include "tools/actions.h"\n',
             'recipe/png_recipe.cpp:1: #include "tools/actions.h"', "shared piece includes only"),
            ("texts/texts.cpp", '#include "tests/harness.h"\n',
             'texts/texts.cpp:1: #include "tests/harness.h"', "nothing from tests/"),
            ("input/keyboard.cpp", '  #  include "view/view.h"\n',
             'input/keyboard.cpp:1: #include "view/view.h"', "floor 2"),
            ("view/axes.cpp", '#include "shell/shell.h"\n',
             'view/axes.cpp:1: #include "shell/shell.h"', "floor 3"),
            ("shell/host.h", '#pragma once\n#include "input/devices.h"\n',
             'shell/host.h:2: #include "input/devices.h"', "floor 1"),
            ("shell/commands.cpp", '#include "SDL.h"\n',
             'shell/commands.cpp:1: #include "SDL.h"', "file of the tree"),
            ("host/sdl/keys.cpp", '#include "keys/keymap.h"\n#include "input/devices.h"\n',
             'host/sdl/keys.cpp:2: #include "input/devices.h"', "never input/devices.h"),
            ("host/web/web_host.cpp", '#include "recipe/recipe.h"\n',
             'host/web/web_host.cpp:1: #include "recipe/recipe.h"', "never input/devices.h"),
            ("host/web/web_host.cpp", '#include "tools/actions.h"\n',
             'host/web/web_host.cpp:1: #include "tools/actions.h"', "host includes only"),
            ("shell/timer.cpp", '#include <chrono>\n', "shell/timer.cpp:1:", "no floor"),
            ("input/devices.cpp", '#include "macros/recorder.h"\n',
             'input/devices.cpp:1: #include "macros/recorder.h"', "macros/ is on no floor"),
        ]
        extra = {"shell/shell.h": "#pragma once\n", "tools/actions.h": "#pragma once\n",
                 "host/title.h": "#pragma once\n", "host/sdl/sdl_host.h": "#pragma once\n",
                 "recipe/png_recipe.h": '#pragma once\n#include <png.h>\n#include "picture/picture.h"\n',
                 "picture/picture.h": '#pragma once\n#include "host/output_file.h"\n',
                 "host/output_file.h": "#pragma once\n",
                 "macros/recorder.h": "#pragma once\n",
                 "recipe/recipe.h": '#pragma once\n#include "input/devices.h"\n'}
        for path, text, where, reason in cases:
            with self.subTest(path=path):
                code, out = run_check({**extra, path: text})
                self.assertEqual(code, 1, out)
                lines = out.splitlines()
                self.assertEqual(len(lines), 1, out)
                self.assertTrue(lines[0].startswith(where), out)
                self.assertIn(reason, lines[0])

    def test_every_fault_of_a_file_is_named(self):
        code, out = run_check({"dialogs/help.cpp": "#include <unistd.h>\n#include <sched.h>\n"})
        self.assertEqual(code, 1)
        self.assertEqual([l.split(": ")[0] for l in out.splitlines()],
                         ["dialogs/help.cpp:1", "dialogs/help.cpp:2"])


if __name__ == "__main__":
    unittest.main()
