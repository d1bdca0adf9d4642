"""The layer check on small planted trees: it must fail on each kind of upward include or link and
pass the same tree without it."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check-layers.py")


def run(root):
    p = subprocess.run([sys.executable, SCRIPT, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        base = {
            "src/platform/scene/World.h": "#pragma once\n",
            "src/platform/scene/World.cpp": '#include "platform/scene/World.h"\n#include <vector>\n',
            "src/progress/StoredKeys.h": '#pragma once\n#include "platform/scene/World.h"\n',
            "src/run/Director.cpp": '#include "progress/StoredKeys.h"\n#include "run/Director.h"\n',
            "src/run/Director.h": "#pragma once\n",
            "src/hop/Ball.cpp": '#include "progress/StoredKeys.h"\n',
            "src/main.cpp": '#include "run/Director.h"\n#include "hop/Ball.h"\n',
            "src/progress/CMakeLists.txt": "add_library(game_progress StoredKeys.cpp)\n"
                                           "target_link_libraries(game_progress PUBLIC platform_scene)\n",
            "src/run/CMakeLists.txt": "add_library(game_run Director.cpp)\n"
                                      "target_link_libraries(game_run PUBLIC game_progress platform_ui)\n"
                                      "add_library(game_run_program P.cpp)\n"
                                      "target_link_libraries(game_run_program PUBLIC game_run)\n",
        }
        base.update(files)
        for rel, text in base.items():
            path = os.path.join(d.name, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        return d.name

    def test_a_sound_tree_passes(self):
        self.assertEqual(run(self.tree({})), (0, ""))

    def test_each_upward_include_or_link_fails_with_its_file_and_line(self):
        cases = {
            "platform includes a game folder": (
                {"src/platform/scene/Find.cpp": '#include <string>\n#include "progress/StoredKeys.h"\n'},
                "src/platform/scene/Find.cpp:2: platform includes progress/StoredKeys.h"),
            "platform includes the ball run by angle brackets": (
                {"src/platform/scene/Find.h": "#pragma once\n#include <run/Director.h>\n"},
                "src/platform/scene/Find.h:2: platform includes run/Director.h"),
            "the lower game layer includes the ball run": (
                {"src/progress/Door.cpp": '#include "run/Director.h"\n'},
                "src/progress/Door.cpp:1: progress includes run/Director.h"),
            "the lower game layer reaches the ball run by a relative path": (
                {"src/progress/Key.cpp": '#include "../run/Director.h"\n'},
                "src/progress/Key.cpp:1: progress includes ../run/Director.h"),
            "the lower game layer passes through its own folder to the ball run": (
                {"src/progress/Key.cpp": '#include "progress/../run/Director.h"\n'},
                "src/progress/Key.cpp:1: progress includes progress/../run/Director.h"),
            "one mode includes the other": (
                {"src/hop/Shop.cpp": '#include "run/Director.h"\n'},
                "src/hop/Shop.cpp:1: hop includes run/Director.h"),
            "a test of the lower layer includes the ball run": (
                {"tests/progress/DoorTest.cpp": '#include "run/Director.h"\n'},
                "tests/progress/DoorTest.cpp:1: progress includes run/Director.h"),
            "the lower layer links the ball run": (
                {"src/progress/CMakeLists.txt": "add_library(game_progress A.cpp)\n"
                                                "target_link_libraries(game_progress\n  PUBLIC platform_scene game_run)\n"},
                "src/progress/CMakeLists.txt:2: progress links game_run"),
            "a library puts all of src/ on its include path": (
                {"src/hop/CMakeLists.txt": "add_library(game_hop Ball.cpp)\n"
                                           "target_include_directories(game_hop PUBLIC ${PROJECT_SOURCE_DIR}/src)\n"},
                "src/hop/CMakeLists.txt:2: puts all of src/ on an include path"),
            "the engine names the game in a comment": (
                {"src/platform/scene/Find.cpp": "#include <string>\n// as Blitzorb's menus want\n"},
                "src/platform/scene/Find.cpp:2: the engine names the game"),
            "the engine's macro takes the game's prefix": (
                {"src/platform/scene/Find.h": "#pragma once\n#define BZ_CHECK(x) (x)\n"},
                "src/platform/scene/Find.h:2: the engine names the game"),
        }
        for name, (files, expected) in cases.items():
            with self.subTest(name):
                code, out = run(self.tree(files))
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertEqual(len(out.strip().split("\n")), 1, out)

    def test_includes_in_comments_and_inside_the_own_folder_pass(self):
        code, out = run(self.tree({
            "src/progress/Coins.cpp": '// was: #include "run/Director.h"\n/* #include "hop/Ball.h" */\n'
                                      '#include "StoredKeys.h"\n',
            # A word that only contains the old prefix is no game name; a game layer may name the game.
            "src/platform/scene/Name.cpp": '#include "World.h"\nint FIZZ_BZ_OFF = 0;\n',
            "src/run/Title.cpp": '// Blitzorb\n',
        }))
        self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
