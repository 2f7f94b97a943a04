#!/usr/bin/env python3
"""scripts/stress-tests counts what ctest reports as it is: each case runs a real ctest
on a small project whose tests pass, skip as GoogleTest skips, fail, or cannot run, with
the JUnit results and output the script keeps for a round, and reads the summary of them.
The script's own arguments: an option without its value is a wrong argument (2)."""
import json
import pathlib
import subprocess
import tempfile
import unittest

PROJECT = pathlib.Path(__file__).resolve().parents[2]
SUMMARY = PROJECT / "scripts" / "stress-tests-summary"
STRESS = PROJECT / "scripts" / "stress-tests"

# What the project's test programs print, as gtest_discover_tests registers them (a skip
# matched by its expression).
TESTS = {
    "Passes": "echo '[ RUN      ] Day.Passes'; echo '[       OK ] Day.Passes (1 ms)'",
    "Skips": "echo '[ RUN      ] Day.Skips'; echo 'Tests.cpp:12: Skipped'; "
             "echo 'no private namespaces: unshare refused'; echo '[  SKIPPED ] Day.Skips (0 ms)'",
    "Fails": "echo '[ RUN      ] Day.Fails'; echo 'Tests.cpp:30: Failure'; echo 'Expected: 1, actual: 2'; "
             "echo '[  FAILED  ] Day.Fails (1 ms)'; exit 1",
}


def ctest_round(results, number, tests, missing=False):
    """Runs ctest over the named tests (and one whose program is missing) into the round's
    files, as scripts/stress-tests does."""
    project = results / f"project-{number}"
    project.mkdir()
    lines = []
    for name in tests:
        command = TESTS[name].replace("\\", "\\\\").replace('"', '\\"')
        lines.append(f'add_test(Day.{name} "sh" "-c" "{command}")')
        lines.append(f'set_tests_properties(Day.{name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\\\[  SKIPPED \\\\]")')
    if missing:
        lines.append('add_test(Day.CannotRun "/nonexistent/day_tests")')
    # The file CMake writes for a build folder's tests; ctest reads it as it stands.
    (project / "CTestTestfile.cmake").write_text("\n".join(lines) + "\n")
    with open(results / f"round-{number}.log", "w") as log:
        subprocess.run(["ctest", "--test-dir", str(project), "--output-junit", str(results / f"round-{number}.xml")],
                       stdout=log, stderr=subprocess.STDOUT, timeout=60)
    timeouts = {f"Day.{name}": 1500 for name in tests}
    if missing:
        timeouts["Day.CannotRun"] = 1500
    (results / "timeouts.json").write_text(json.dumps(timeouts))


def summary(results, requested):
    done = subprocess.run(["python3", str(SUMMARY), str(results), str(requested)],
                          capture_output=True, text=True, timeout=60)
    return done.returncode, done.stdout + done.stderr


class StressTestsSummary(unittest.TestCase):
    def results(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        return pathlib.Path(folder.name)

    def test_a_skip_is_listed_as_skipped_and_no_failure(self):
        results = self.results()
        ctest_round(results, 1, ["Passes", "Skips"])
        ctest_round(results, 2, ["Passes", "Skips"])
        status, out = summary(results, 2)
        self.assertEqual(status, 0, out)
        self.assertIn("2 of 2 round(s), 2 test run(s), 0 failure(s), 2 skipped", out)
        for number in (1, 2):
            self.assertIn(f"--- round {number}: Day.Skips (skipped)\nno private namespaces: unshare refused", out)

    def test_a_failure_or_a_test_that_could_not_run_fails_the_run(self):
        cases = {
            "a failed test": (dict(tests=["Passes", "Skips", "Fails"]),
                              "--- round 1: Day.Fails (Failed, ",
                              "Tests.cpp:30: Failure\nExpected: 1, actual: 2"),
            "a test whose program is missing": (dict(tests=["Passes", "Skips"], missing=True),
                                                "--- round 1: Day.CannotRun (Not Run, ",
                                                "Unable to find executable"),
        }
        for what, (round_tests, heading, text) in cases.items():
            with self.subTest(what):
                results = self.results()
                ctest_round(results, 1, **round_tests)
                status, out = summary(results, 1)
                self.assertEqual(status, 1, out)
                self.assertIn("1 failure(s), 1 skipped", out)
                self.assertIn(heading, out)
                self.assertIn(text, out)
                self.assertIn("--- round 1: Day.Skips (skipped)", out)

    def test_an_option_without_its_value_is_a_wrong_argument(self):
        for arguments in (["--rounds"], ["--jobs", "2", "--hogs"], ["--filter"], ["--time-limit"]):
            with self.subTest(arguments):
                done = subprocess.run([str(STRESS)] + arguments, capture_output=True, text=True, timeout=30)
                self.assertEqual(done.returncode, 2, done.stdout + done.stderr)
                self.assertIn("needs a value", done.stderr)


if __name__ == "__main__":
    unittest.main()
