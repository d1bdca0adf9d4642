"""The content check on copies of the real asset folder: it passes the folder as committed and
fails on each way committed content can drift from what the generator writes."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(__file__)
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-content.py")
ASSETS = os.path.join(HERE, "..", "..", "assets")
PIECE = "Resources/Prefabs/Blocks/Scenario/Easy"


def run(assets):
    p = subprocess.run([sys.executable, SCRIPT, "--assets", assets], capture_output=True, text=True)
    return p.returncode, p.stdout


class ContentCheck(unittest.TestCase):
    def copy(self):
        d = tempfile.TemporaryDirectory()
        self.addCleanup(d.cleanup)
        target = os.path.join(d.name, "assets")
        shutil.copytree(ASSETS, target)
        return target

    def test_the_committed_content_passes(self):
        self.assertEqual(run(self.copy()), (0, ""))

    def test_each_drift_fails_naming_the_file(self):
        def edit_piece(a):
            name = sorted(os.listdir(os.path.join(a, PIECE)))[0]
            path = os.path.join(a, PIECE, name)
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace('"size": ', '"size": 1', 1))
            return f"{PIECE}/{name}: differs"

        def stale_piece(a):
            shutil.copy(os.path.join(a, PIECE, sorted(os.listdir(os.path.join(a, PIECE)))[0]),
                        os.path.join(a, PIECE, "Old.json"))
            return f"{PIECE}/Old.json: in the asset folder, but the generator no longer writes it"

        def missing_scene(a):
            os.remove(os.path.join(a, "scenes", "Run.json"))
            return "scenes/Run.json: written by the generator, but not in the asset folder"

        for name, drift in {"an edited piece": edit_piece, "a piece left behind": stale_piece,
                            "a generated scene not committed": missing_scene}.items():
            with self.subTest(name):
                a = self.copy()
                expected = drift(a)
                code, out = run(a)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)
                self.assertEqual(len(out.strip().split("\n")), 1, out)

    def test_hand_made_scenes_after_the_generated_ones_pass(self):
        a = self.copy()
        with open(os.path.join(a, "build.json")) as f:
            scenes = json.load(f)["scenes"]
        with open(os.path.join(a, "build.json"), "w") as f:
            json.dump({"scenes": scenes + ["Sandbox"]}, f)
            f.write("\n")
        with open(os.path.join(a, "scenes", "Sandbox.json"), "w") as f:
            f.write('{"objects": []}\n')
        self.assertEqual(run(a), (0, ""))


if __name__ == "__main__":
    unittest.main()
