#!/usr/bin/env python3
"""The switches check passes the tree, refuses each planted way of switching a control by hand, and
lets by what only looks like one (a comment, a text, the shared look's own file)."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

PLANTED = [
    ("Game/Some/Window.cpp", "void F(Ref<Button> b) { b->set_interactable(false); }\n", 1),
    ("Game/Some/Parts.h", "inline void On(Button& b) {\n    b.set_interactable (true);\n}\n", 2),
    ("Tools/Walk/Step.cpp", "x->\n    set_interactable(v);\n", 1),
]
PASSING = [
    ("Game/Some/Quiet.cpp", "// b->set_interactable(false) would leave it lit\nconst char* t = \"b->set_interactable(false)\";\n"),
    ("Game/Some/Reads.cpp", "bool on = b->get_interactable();\n"),
    ("Game/UI/Framework/UIControlLook.cpp", "void S(Ref<Selectable> c, bool on) { c->set_interactable(on); }\n"),
]


def run(folder):
    return subprocess.run([sys.executable, CHECK, folder], capture_output=True, text=True)


def main():
    failures = []
    tree = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
    if tree.returncode != 0:
        failures.append("the tree switches controls by hand:\n" + tree.stdout)
    with tempfile.TemporaryDirectory() as top:
        for path, text, line in PLANTED:
            root = os.path.join(top, "planted-" + path.replace("/", "-"))
            os.makedirs(os.path.dirname(os.path.join(root, path)))
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
            result = run(os.path.join(root, path.split("/")[0]))
            expected = "%s:%d:" % (path, line)
            if result.returncode == 0 or expected not in result.stdout:
                failures.append("planted %s not refused at line %d: %s" % (path, line, result.stdout))
        root = os.path.join(top, "passing")
        for path, text in PASSING:
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        result = run(os.path.join(root, "Game"))
        if result.returncode != 0:
            failures.append("refused what switches nothing by hand:\n" + result.stdout)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
