#!/usr/bin/env python3
"""The repository checks refuse what they are there to refuse: each case builds a small
tree in a temporary folder (with the project's own layer table) and runs the check on it."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

PROJECT = pathlib.Path(__file__).resolve().parents[2]
LAYERS = PROJECT / "scripts" / "check-layers"
DOC_PATHS = PROJECT / "scripts" / "check-doc-paths"


def run(script, root):
    done = subprocess.run([sys.executable, str(script), "--root", str(root)],
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


def write(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")


SOUND_TREE = {
    "VedaZiv/Support/Json.h": "#pragma once\n#include <string>\n",
    "app/platform/WindowList.h": '#pragma once\n#include "VedaZiv/Support/Json.h"\n',
    "app/core/Observable.h": '#pragma once\n#include "app/platform/WindowList.h"\n',
    "app/ui/Kit.h": '#pragma once\n#include "app/core/Observable.h"\n',
    "app/buildscreens/Editor.h": '#pragma once\n#include "app/widgets/Canvas.h"\n',
    "app/widgets/Canvas.h": '#pragma once\n#include "app/ui/Kit.h"\n',
    "app/shell/Shell.cpp": '#include "app/buildscreens/Editor.h"\n#include "Shell.h"\n',
    "app/shell/Shell.h": "#pragma once\n",
    "app/main.cpp": '#include "app/shell/Shell.h"\n',
}


class LayerCheck(unittest.TestCase):
    def tree(self, extra):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        root = pathlib.Path(folder.name)
        files = dict(SOUND_TREE)
        files["docs/architecture.md"] = (PROJECT / "docs" / "architecture.md").read_text(encoding="utf-8")
        files.update(extra)
        write(root, files)
        return root

    def test_a_sound_tree_passes(self):
        self.assertEqual(run(LAYERS, self.tree({}))[0], 0)

    def test_each_wrong_include_is_named_with_its_file_and_line(self):
        cases = {
            "the library includes the application":
                ({"VedaZiv/Support/Json.h": '#pragma once\n#include "app/core/Observable.h"\n'},
                 "VedaZiv/Support/Json.h:2:"),
            "a lower layer includes a higher one":
                ({"app/platform/WindowList.h": '#pragma once\n\n#include "app/shell/Shell.h"\n'},
                 "app/platform/WindowList.h:3:"),
            "against the arrow within a layer":
                ({"app/widgets/Canvas.h": '#pragma once\n#include "app/buildscreens/Editor.h"\n'},
                 "app/widgets/Canvas.h:2:"),
            "a relative include into a higher folder":
                ({"app/core/Observable.cpp": '#include "../shell/Shell.h"\n'},
                 "app/core/Observable.cpp:1:"),
            "a folder the table does not know":
                ({"app/newfolder/Thing.h": '#pragma once\n#include "app/core/Observable.h"\n'},
                 "app/newfolder/Thing.h:2:"),
        }
        for name, (files, site) in cases.items():
            with self.subTest(name):
                status, output = run(LAYERS, self.tree(files))
                self.assertEqual(status, 1, output)
                self.assertIn(site, output)

    def test_a_table_whose_arrows_loop_is_refused(self):
        doc = (PROJECT / "docs" / "architecture.md").read_text(encoding="utf-8")
        looped = doc.replace("ui -> core", "ui -> core -> ui", 1)
        self.assertNotEqual(doc, looped)
        status, output = run(LAYERS, self.tree({"docs/architecture.md": looped}))
        self.assertEqual(status, 2, output)
        self.assertIn("loop", output)


class DocPathCheck(unittest.TestCase):
    def test_paths_in_backticks_must_exist(self):
        cases = {
            "a file": ("`app/core/Observable.h`", True),
            "a folder": ("`app/core/`", True),
            "a class named without suffix": ("`app/core/Observable`", True),
            "relative to the module": ("`core/Observable.h`", True),
            "both files of a pair": ("`app/core/Observable.h/.cpp`", True),
            "a build folder": ("`build/app/lumarok` and `build-run/`", True),
            "not a path": ("`~/.cache/x`, `qrc:/qml/Main.qml`, `./test -R X`, `tests/fixtures/<area>/`", True),
            "a missing file": ("`app/core/Gone.h`", False),
            "a file where a folder is asked": ("`app/core/Observable.h/`", False),
            "a missing half of a pair": ("`app/core/Observable.h/.cpp/.mm`", False),
            "a missing module path": ("`hub/Gone.h`", False),
        }
        for name, (text, passes) in cases.items():
            with self.subTest(name):
                folder = tempfile.TemporaryDirectory()
                self.addCleanup(folder.cleanup)
                root = pathlib.Path(folder.name)
                write(root, {"app/core/Observable.h": "", "app/core/Observable.cpp": "", "app/hub/Hub.h": "",
                             "VedaZiv/Support/Json.h": "",
                             "README.md": f"# Readme\n\n```\n`app/in/a/fence.h`\n```\n",
                             "docs/guide.md": f"# Guide\n\nSee {text}.\n"})
                status, output = run(DOC_PATHS, root)
                self.assertEqual(status, 0 if passes else 1, output)
                if not passes:
                    self.assertIn("docs/guide.md:3:", output)


if __name__ == "__main__":
    unittest.main()
