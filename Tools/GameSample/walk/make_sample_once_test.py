#!/usr/bin/env python3
"""The sample a walk copies from one made before (zorvo-make-game-sample --from) is, file for file and
byte for byte, the sample a full make writes for the same run: its data folder, its resource server's
content and its device. A folder that holds no sample is refused in words.

    make_sample_once_test.py MAKE_SAMPLE
"""
import filecmp
import os
import subprocess
import sys
import tempfile

sys.path[:0] = [os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), room) for room in ("checks", "walk", "explorer")]
import check_report  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))


def files(folder):
    found = set()
    for root, _, names in os.walk(folder):
        for name in names:
            found.add(os.path.relpath(os.path.join(root, name), folder))
    return found


def main():
    make_sample = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        made = os.path.join(work, "made")
        subprocess.run([sys.executable, os.path.join(HERE, "make_sample_once.py"), make_sample, made], check=True,
                       stdout=subprocess.DEVNULL)
        run = ["--device", "Device", "--quit-after", "123"]
        tail = ["Data", "Content", "127.0.0.1:4567"]
        for name, extra in (("full", []), ("copied", ["--from", made])):
            os.makedirs(os.path.join(work, name))
            subprocess.run([make_sample] + run + extra + tail, cwd=os.path.join(work, name), check=True, stdout=subprocess.DEVNULL)
        full, copied = os.path.join(work, "full"), os.path.join(work, "copied")
        if files(full) != files(copied):
            failures.append("the files differ: only in the full make %s, only in the copy %s"
                            % (sorted(files(full) - files(copied)), sorted(files(copied) - files(full))))
        for path in sorted(files(full) & files(copied)):
            if not filecmp.cmp(os.path.join(full, path), os.path.join(copied, path), shallow=False):
                failures.append("%s differs from the full make's" % path)
        empty = os.path.join(work, "empty")
        os.makedirs(empty)
        refused = subprocess.run([make_sample, "--from", empty] + tail, cwd=empty, capture_output=True, text=True)
        if refused.returncode == 0 or "holds no sample made before" not in refused.stderr:
            failures.append("a folder without a sample is not refused in words: %d %r" % (refused.returncode, refused.stderr))
    return check_report.report(failures, "the copied sample is the full make's, byte for byte; a folder without one is refused")


if __name__ == "__main__":
    sys.exit(main())
