import contextlib
import io
import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

import check_sources

RULES = """\
[layers]
framework/core:
framework/db:       framework/core
framework/print:    framework/core
framework/widgets:  framework/db framework/print
labels:             framework/widgets

[rooms framework/widgets]
windows:
grid:     windows
reports:  windows

[qt headers]
framework/widgets:  QtWidgets QtPrintSupport/QPrintDialog

[forms]
framework/widgets:  forms
labels:             forms/labels

[exceptions]
framework/print/Dialog.cpp: <QDialog>
framework/print/Gone.cpp:   <QDialog>
"""
STALE_EXCEPTION = "framework/print/Gone.cpp:   <QDialog>\n"

# Each file's includes, with the rule an include breaks (None where it keeps the rules).
INCLUDES = {
    "framework/core/Text.h": [("<QString>", None)],
    "framework/db/Table.h": [
        ('"framework/core/Text.h"', None),
        ('"framework/widgets/grid/Grid.h"', "framework/db may not include framework/widgets"),
    ],
    "framework/print/Dialog.cpp": [
        ("<QPrinter>", None),
        ('"framework/db/Table.h"', "framework/print may not include framework/db"),
        ("<QDialog>", None),  # kept by its exception
        ("<QComboBox>", "QtWidgets is for framework/widgets"),
        ("<QtWidgets/QLabel>", "QtWidgets is for framework/widgets"),
        ("<QPrintDialog>", "QtPrintSupport/QPrintDialog is for framework/widgets"),
        ('"ui_Find.h"', "the form forms/Find.ui belongs to framework/widgets"),
    ],
    "framework/widgets/windows/Frame.h": [("<QDialog>", None), ('"ui_Find.h"', None)],
    "framework/widgets/grid/Grid.h": [
        ('"framework/widgets/windows/Frame.h"', None),
        ('"framework/core/Text.h"', None),
        ('"framework/widgets/reports/Preview.h"',
         "the room grid of framework/widgets may not include the room reports"),
        ('"ui_Main.h"', "the form forms/labels/Main.ui belongs to labels"),
    ],
    "framework/widgets/reports/Preview.h": [
        ('"../windows/Frame.h"', None),
        ('"../grid/Grid.h"', "the room reports of framework/widgets may not include the room grid"),
    ],
    "framework/widgets/Tools.cpp": [('"framework/widgets/grid/Grid.h"', None)],
    "labels/Main.cpp": [
        ('"ui_Main.h"', None),
        ('"framework/widgets/reports/Preview.h"', None),
        ('"framework/core/Text.h"', None),
        ("<QComboBox>", None),
    ],
}


def write(root, relative, text):
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def run(*argv):
    """The exit status and the printed lines of the check."""
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed), contextlib.redirect_stderr(io.StringIO()):
        status = check_sources.main(list(argv))
    return status, printed.getvalue().splitlines()


class Scratch(unittest.TestCase):
    def setUp(self):
        scratch = tempfile.TemporaryDirectory()
        self.addCleanup(scratch.cleanup)
        self.root = scratch.name
        subprocess.run(["git", "init", "-q", self.root], check=True)


class IncludeDirection(Scratch):
    def setUp(self):
        super().setUp()
        self.qt = os.path.join(self.root, ".qt")
        for header in ("QtCore/QString", "QtWidgets/QComboBox", "QtWidgets/QDialog",
                       "QtWidgets/QLabel", "QtPrintSupport/QPrintDialog",
                       "QtPrintSupport/QPrinter"):
            write(self.qt, header, "")
        write(self.root, "forms/Find.ui", "<ui/>")
        write(self.root, "forms/labels/Main.ui", "<ui/>")

    def check(self, rules, keep_breaks):
        write(self.root, "scripts/layers.txt", rules)
        for path, includes in INCLUDES.items():
            write(self.root, path, "".join(f"#include {include}\n" for include, rule in includes
                                           if keep_breaks or rule is None))
        return run("--root", self.root, "--qt-headers", self.qt, "--check", "includes")

    def test_each_include_against_the_rules_is_named_with_its_line_and_rule(self):
        status, printed = self.check(RULES, keep_breaks=True)
        expected = {(f"{path}:{line}", f"#include {include}"): rule
                    for path, includes in INCLUDES.items()
                    for line, (include, rule) in enumerate(includes, 1) if rule}
        breaks = {tuple(line.split(": ", 2)[:2]): line.split(": ", 2)[2]
                  for line in printed if "excuses nothing" not in line}
        self.assertEqual(breaks.keys(), expected.keys(), "\n".join(printed))
        for where, rule in expected.items():
            self.assertTrue(breaks[where].startswith(rule), f"{breaks[where]}\nexpected {rule}")
        self.assertEqual(status, 1)
        # An exception that excuses nothing is a break of its own, so that it goes.
        stale = [line for line in printed if "excuses nothing" in line]
        self.assertEqual(len(stale), 1)
        self.assertIn("scripts/layers.txt:22: the exception of framework/print/Gone.cpp", stale[0])

    def test_a_tree_that_keeps_the_rules_passes(self):
        status, printed = self.check(RULES.replace(STALE_EXCEPTION, ""), keep_breaks=False)
        self.assertEqual((status, printed), (0, []))

    def test_only_the_files_given_are_checked(self):
        self.check(RULES.replace(STALE_EXCEPTION, ""), keep_breaks=True)
        status, printed = run("--root", self.root, "--qt-headers", self.qt, "--check", "includes",
                              os.path.join(self.root, "framework/db/Table.h"),
                              os.path.join(self.root, "forms/Find.ui"))
        self.assertEqual(status, 1)
        self.assertEqual([line.split(": ")[0] for line in printed], ["framework/db/Table.h:2"])

    def test_rules_that_contradict_themselves_are_refused(self):
        cases = [
            ("[layers]\nfront: back\nback:\n", "the layer front uses back, which is no layer "
                                               "written above it"),
            ("[layers]\nback:\n[rooms back]\na: b\nb: a\n", "the room a uses b"),
            ("[layers]\nback:\n[forms]\nfront: forms\n", "front is no layer of [layers]"),
            ("[layers]\nback:\nfront: back\n[forms]\nback: forms\nfront: forms\n",
             "forms is placed twice"),
            ("[layer]\nback:\n", "[layer] is no section of the rules"),
        ]
        for rules, error in cases:
            with self.subTest(rules=rules):
                write(self.root, "scripts/layers.txt", rules)
                with self.assertRaises(check_sources.CheckError) as refused:
                    check_sources.read_rules(os.path.join(self.root, "scripts/layers.txt"))
                self.assertIn(error, str(refused.exception))


@unittest.skipUnless(shutil.which("clang-format"), "clang-format is not installed")
class Format(Scratch):
    def test_a_file_off_the_layout_is_named_with_its_first_wrong_line(self):
        project = os.path.join(os.path.dirname(__file__), os.pardir, os.pardir)
        shutil.copy(os.path.join(project, ".clang-format"), self.root)
        laid_out = "int Twice(int value)\n{\n    return 2 * value;\n}\n"
        write(self.root, "framework/core/Good.cpp", laid_out)
        write(self.root, "framework/core/Bad.h", textwrap.dedent("""\
            #pragma once
            int  Half(int value);
            int Third(int value);
            int  Quarter(int value);
            """))
        status, printed = run("--root", self.root, "--check", "format")
        self.assertEqual(status, 1)
        self.assertEqual(len(printed), 1)
        self.assertTrue(printed[0].startswith("framework/core/Bad.h:2: not laid out"), printed)
        self.assertIn(".clang-format", printed[0])
        good = os.path.join(self.root, "framework/core/Good.cpp")
        self.assertEqual(run("--root", self.root, "--check", "format", good), (0, []))


if __name__ == "__main__":
    unittest.main()
