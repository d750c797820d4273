#!/usr/bin/env python3
"""The sanitizers' batch runner (scripts/sanitizers/run-batched): the test programs a test's command
runs, so that a batch builds every program its tests run, and a command for every test ctest lists."""
import importlib.machinery
import importlib.util
import os
import sys
import unittest

# The modules are read where they stand: nothing is written beside them.
sys.dont_write_bytecode = True

RUNNER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "scripts", "sanitizers", "run-batched")
_loader = importlib.machinery.SourceFileLoader("run_batched", RUNNER)
_spec = importlib.util.spec_from_loader("run_batched", _loader)
run_batched = importlib.util.module_from_spec(_spec)
_loader.exec_module(run_batched)


class ProgramsOfATest(unittest.TestCase):
    def test_every_program_a_command_runs(self):
        build = "/b/Tests"
        programs = {build + "/Fuzz/StreamSeedGenerator", build + "/Fuzz/StreamFuzzer", build + "/Game/GameTests"}
        cases = [
            ([build + "/Game/GameTests", "--gtest_filter=A.B"], [build + "/Game/GameTests"]),
            # A program quoted in a shell line, as a test of a seed writer's exit code runs it.
            (["sh", "-c", "'%s/Fuzz/StreamSeedGenerator' '/src/CMakeLists.txt/seeds' >/dev/null 2>&1; test $? -eq 1" % build],
             [build + "/Fuzz/StreamSeedGenerator"]),
            (["sh", "-c", '"%s/Fuzz/StreamSeedGenerator" out && "%s/Fuzz/StreamFuzzer" out' % (build, build)],
             [build + "/Fuzz/StreamSeedGenerator", build + "/Fuzz/StreamFuzzer"]),
            (["sh", "-c", "%s/Fuzz/StreamFuzzer;%s/Fuzz/StreamFuzzer" % (build, build)], [build + "/Fuzz/StreamFuzzer"]),
            # A tool outside the tests' folder is built with the libraries, not in a batch.
            (["/b/Tools/x/tool", "--check"], []),
            (["sh", "-c", "'%s/Fuzz/StreamSeedGeneratorOld' x" % build], []),
        ]
        for command, expected in cases:
            with self.subTest(command=command):
                self.assertEqual(run_batched.programs_of(command, programs), expected)


class TestsWithoutACommand(unittest.TestCase):
    """ctest lists some tests without a command: a test whose program is not built yet (its command
    is in the folder's test file) and, for a program whose cases are discovered once it is built, one
    placeholder test. None of them may be left out of the batches unseen."""

    def test_each_gets_its_command_or_is_named(self):
        build = "/b/Tests"
        programs = {build + "/Engine/ShellTests", build + "/Game/PlayerTests", build + "/Other/PlayerTests"}
        tests = [{"name": "Tool.Runs"}, {"name": "ShellTests_NOT_BUILT"}, {"name": "Engine.Case", "command": ["/b/x"]},
                 # Two programs of the name: which one it stands for is not known.
                 {"name": "PlayerTests_NOT_BUILT"},
                 {"name": "Missing_NOT_BUILT"}, {"name": "Lost"}]
        declared = {"Tool.Runs": ["/b/Tools/tool", "--check"]}
        found, missing = run_batched.runnable(tests, declared, programs)
        self.assertEqual([(t["name"], t["command"], t.get("discovered")) for t in found],
                         [("Tool.Runs", ["/b/Tools/tool", "--check"], None),
                          ("ShellTests_NOT_BUILT", [build + "/Engine/ShellTests"], build + "/Engine/ShellTests"),
                          ("Engine.Case", ["/b/x"], None)])
        self.assertEqual(missing, ["PlayerTests_NOT_BUILT", "Missing_NOT_BUILT", "Lost"])

    def test_the_commands_the_test_files_declare(self):
        text = "\n".join([
            'add_test([=[ShellTests]=] "/b/Tests/Engine/ShellTests" "--gtest_brief=1" "say \\"hi\\"")',
            'set_tests_properties([=[ShellTests]=] PROPERTIES  LABELS "ShellEngine")',
            # A discovered program's case, as its list of cases gives it.
            "add_test([=[Device.KeepsItsId]=]  /b/Tests/Engine/ShellEngineTests [==[--gtest_filter=Device.KeepsItsId]==]"
            " --gtest_also_run_disabled_tests)",
            "add_test([=[Scenes/Showcase.Shows/0]=]  /b/Tests/Engine/ShellEngineTests [==[--gtest_filter=Scenes/Showcase.Shows/0]==])",
            "subdirs(\"Other\")",
        ])
        self.assertEqual(run_batched.declared_tests(text), {
            "ShellTests": ["/b/Tests/Engine/ShellTests", "--gtest_brief=1", 'say "hi"'],
            "Device.KeepsItsId": ["/b/Tests/Engine/ShellEngineTests", "--gtest_filter=Device.KeepsItsId",
                                  "--gtest_also_run_disabled_tests"],
            "Scenes/Showcase.Shows/0": ["/b/Tests/Engine/ShellEngineTests", "--gtest_filter=Scenes/Showcase.Shows/0"],
        })

    def test_the_cases_of_a_discovered_program_whose_program_was_removed(self):
        # After its batch the program is gone: ctest lists its cases without a command, the list of
        # its cases still names it.
        program = "/b/Tests/Engine/ShellEngineTests"
        tests = [{"name": "Device.KeepsItsId"}, {"name": "Plain.Case", "command": ["/b/Tests/Other/OtherTests"]}]
        declared = {"Device.KeepsItsId": [program, "--gtest_filter=Device.KeepsItsId"]}
        found, missing = run_batched.runnable(tests, declared, {program, "/b/Tests/Other/OtherTests"}, {program})
        self.assertEqual([(t["name"], t.get("discovered")) for t in found], [("Device.KeepsItsId", program), ("Plain.Case", None)])
        self.assertEqual(missing, [])

    def test_a_discovered_program_runs_the_cases_it_lists_once_built(self):
        program = "/b/Tests/Engine/ShellTests"
        listing = [{"name": "Shell.Starts", "command": [program, "--gtest_filter=Shell.Starts"]},
                   {"name": "Other.Case", "command": ["/b/Tests/Engine/ShellTestsOld", "--gtest_filter=Other.Case"]},
                   {"name": "Shell.Stops", "command": [program, "--gtest_filter=Shell.Stops"]},
                   {"name": "NoCommand"}]
        self.assertEqual(run_batched.discovered_names(program, listing), ["Shell.Starts", "Shell.Stops"])
        self.assertEqual(run_batched.discovered_names(program, []), [])


if __name__ == "__main__":
    unittest.main()
