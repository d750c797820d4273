#!/usr/bin/env python3
"""Makes the game sample once for every walk of a test run (ctest's fixture GameSampleMade).

    make_sample_once.py MAKE_SAMPLE FOLDER

FOLDER is emptied, then MAKE_SAMPLE writes the sample into FOLDER/Data, FOLDER/Content and, as a
device that installed it before, FOLDER/Device. The walks' check_game_run.write_sample copies it into
their own folders (zorvo-make-game-sample --from FOLDER), writing there only what is a run's own (its
quit time and its server's address), when ZORVO_GAME_SAMPLE_MADE names FOLDER.
"""
import os
import shutil
import subprocess
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    make_sample, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    # The address is a run's own: each run writes its server's.
    return subprocess.run([make_sample, "--device", os.path.join(folder, "Device"), os.path.join(folder, "Data"),
                           os.path.join(folder, "Content"), "127.0.0.1:0"]).returncode


if __name__ == "__main__":
    sys.exit(main())
