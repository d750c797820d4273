#!/usr/bin/env python3
"""The sanitizers' batch runner (scripts/sanitizers/run-batched): the test programs a test's command
runs, so that a batch builds every program its tests run."""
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


if __name__ == "__main__":
    unittest.main()
