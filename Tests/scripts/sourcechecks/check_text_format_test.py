#!/usr/bin/env python3
"""The text format check passes the tree, refuses each planted way of filling a text of the table by
composite formatting, and lets by a format of the code's own and the texts filled by the rule."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

PLANTED = [
    ("Fetched.cpp", "void F() { Show(String::Format(GameText::GetText(20923), price, left)); }\n", 1),
    ("Helper.cpp", "Ref<String> Text(int32_t id);\nvoid F() {\n    Show(String::Format(Text(161489), count));\n}\n", 3),
    ("Kept.cpp", "Ref<String> F(int32_t id, int n)\n{\n    const Ref<String> format = GameText::GetText(id);\n"
                 "    return String::Format(format, n);\n}\n", 4),
    ("Joined.cpp", "Ref<String> F() { return String::Format(String::Concat(GameText::GetText(1), GameText::GetText(2)), 3); }\n", 1),
]
PASSING = [
    ("Own.cpp", "Ref<String> F(int n) { return String::Format(u\"icon_{0:D3}\", n); }\n"),
    ("Constant.cpp", "constexpr const char16_t* kPattern = u\"Slot{0}\";\nRef<String> F(int i) { return String::Format(kPattern, i); }\n"),
    ("Rule.cpp", "Ref<String> F(int n) { const Ref<String> t = GameText::GetText(5); return GameText::FillWith(t, n); }\n"),
    ("Words.cpp", "// String::Format(GameText::GetText(5), n) would print the choice as written\n"),
    ("Far.cpp", "Ref<String> text = GameText::GetText(5);\n" + "\n" * 30 + "Ref<String> G(Ref<String> text) { return String::Format(text, 1); }\n"),
]


def run(folder):
    return subprocess.run([sys.executable, CHECK, folder], capture_output=True, text=True)


def main():
    failures = []
    tree = subprocess.run([sys.executable, CHECK], capture_output=True, text=True)
    if tree.returncode != 0:
        failures.append("the tree fills texts of the table by composite formatting:\n" + tree.stdout)
    with tempfile.TemporaryDirectory() as top:
        for name, text, line in PLANTED:
            folder = os.path.join(top, "planted-" + name, "Game")
            os.makedirs(folder)
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
            result = run(folder)
            if result.returncode == 0 or "%s:%d:" % (os.path.join("Game", name), line) not in result.stdout:
                failures.append("planted %s not refused at line %d: %s" % (name, line, result.stdout))
        folder = os.path.join(top, "passing", "Game")
        os.makedirs(folder)
        for name, text in PASSING:
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        result = run(folder)
        if result.returncode != 0:
            failures.append("refused what fills no text of the table by composite formatting:\n" + result.stdout)
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
