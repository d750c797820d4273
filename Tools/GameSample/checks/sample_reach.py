#!/usr/bin/env python3
"""What the game's code can reach from the game sample, read from the sources and the sample's content
without playing: the windows it opens, the requests it sends and the texts of its boxes and notices.

The game's sources (Game/, and Classes/ which calls into them) are read as C++ text: each function
body with its qualified name, and the integer constants (`kWindowId = 89`, `kTimeoutText = 28068`) by
file. A function is live unless every mention of its name lies in functions that are not live
themselves (and no call of the sample's content names it): a handler that only a button of another
edition's window calls is passed over, anything that may run counts. In the live functions:

- window ids: the id of every open, navigation or history call of the window manager;
- requests: the (main, sub) pair of every sent request;
- box texts: the text id of every text a notice or a message box shows;

each given as a number, a constant, or a parameter of the function, which then stands for the values
its own callers pass (a forwarder, followed to its callers). A site whose value is none of these (read
from a table or a reply) is reported as unresolved with its function.
"""
import collections
import json
import os
import re
import sys

import check_report

KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "catch", "decltype", "static_assert", "alignof",
            "noexcept", "throw", "new", "delete", "co_return", "co_yield", "co_await", "defined", "operator"}
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b|extern\s+\"C\"")
# A scope's opening at the end of the text before its brace: a namespace, class, struct, union or
# enum head without brackets after its keyword. What stands before it (a macro's call without a
# semicolon, such as a record's definition) is not its head.
SCOPE_TAIL = re.compile(r"\b(namespace|class|struct|union|enum)\b[^(){};]*$")


def strip_comments(text):
    """The text with comments blanked (newlines kept), strings and characters kept."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == "/" and i + 1 < n and text[i + 1] == "/":
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif c == "/" and i + 1 < n and text[i + 1] == "*":
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == '"' and i > 0 and text[i - 1] == "R" and (i < 2 or not (text[i - 2].isalnum() or text[i - 2] == "_")):
                end = text.find("(", i)
                delim = ")" + text[i + 1:end] + '"'
                j = text.find(delim, end)
                j = n if j < 0 else j + len(delim)
            else:
                j = i + 1
                while j < n and text[j] != c:
                    j += 2 if text[j] == "\\" else 1
                j += 1
            out.append(text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def blank_strings(text):
    """The text with the insides of string and character literals blanked."""
    return re.sub(r'"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)*\'', lambda m: m.group(0)[0] + " " * (len(m.group(0)) - 2) + m.group(0)[-1], text)


def matching(text, at, open_c, close_c):
    """The index just past the bracket that closes the one at `at` (text without strings)."""
    depth = 0
    for i in range(at, len(text)):
        if text[i] == open_c:
            depth += 1
        elif text[i] == close_c:
            depth -= 1
            if depth == 0:
                return i + 1
    return len(text)


def function_name(header):
    """The qualified name of the function a definition header introduces, or None."""
    depth = 0
    for i, c in enumerate(header):
        if c == "<":
            depth += 1
        elif c == ">":
            depth = max(depth - 1, 0)
        elif c == "(" and depth == 0:
            m = re.search(r"(~?[A-Za-z_][\w:]*(?:::~?[A-Za-z_]\w*)?)\s*$", header[:i])
            if not m:
                return None
            name = m.group(1)
            return None if name.split("::")[-1] in KEYWORDS else name
    return None


class Function:
    def __init__(self, path, name, header, body, params, start):
        self.path, self.name, self.header, self.body, self.params, self.start = path, name, header, body, params, start
        self.simple = name.split("::")[-1]

    def __repr__(self):
        return "%s (%s)" % (self.name, self.path)


def parameters(header):
    """The names of a definition's parameters, in order."""
    at = header.find("(")
    names = []
    inner = header[at:matching(header, at, "(", ")")][1:-1]
    parts, depth, current = [], 0, ""
    for c in inner:
        if c in "<([{":
            depth += 1
        elif c in ">)]}":
            depth -= 1
        if c == "," and depth == 0:
            parts.append(current)
            current = ""
        else:
            current += c
    if current.strip():
        parts.append(current)
    for p in parts:
        p = p.split("=")[0].strip()
        m = re.search(r"([A-Za-z_]\w*)\s*(\[[^\]]*\])?$", p)
        names.append(m.group(1) if m else "")
    return names


def split_functions(path, text):
    """The functions defined in a file (bodies at namespace or class level) and the text outside them
    that may mention functions (initialisers of tables), as (functions, outside)."""
    plain = blank_strings(text)
    functions, outside = [], []
    i, n, last = 0, len(plain), 0

    def scan(lo, hi, owner=""):
        i, last = lo, lo
        while i < hi:
            c = plain[i]
            if c in ";}":
                last = i + 1
            elif c == "{":
                header = plain[last:i]
                end = matching(plain, i, "{", "}")
                head = header.strip()
                name = function_name(head) if "(" in head and not head.endswith("=") else None
                if head.startswith("extern") or SCOPE_TAIL.search(head):
                    # Functions defined in a class's body are its members.
                    m = re.search(r"\b(?:class|struct|union)\s+(?:[A-Z][A-Z0-9_]+\s+)?(\w+)(?:\s+final)?\s*(?::[^{]*)?$", head)
                    scan(i + 1, end - 1, m.group(1) if m else owner)
                elif re.match(r"(ZORVO_DEFINE|GAME_DEFINE|ZORVO_METHOD)", head):
                    pass  # a class's registration block: it names methods without calling them
                elif name:
                    qualified = owner + "::" + name if owner and "::" not in name else name
                    functions.append(Function(path, qualified, head, text[i:end], parameters(head), i))
                else:
                    outside.append(text[last:end])
                i, last = end, end
                continue
            i += 1
        outside.append(text[last:hi])

    scan(0, n)
    return functions, outside


CONSTANT = re.compile(r"\b(k[A-Z]\w*|[A-Z]\w*Id|[A-Z]\w*Window)\s*=\s*(-?\d+)\s*[;,}]")
INCLUDE = re.compile(r'#include\s+"([^"]+)"')


class Sources:
    """The game's sources: functions, constants and what mentions what."""

    def __init__(self, root, folders=("Game", "Classes")):
        self.root = root
        self.files = {}
        for folder in folders:
            for d, _, names in os.walk(os.path.join(root, folder)):
                for f in sorted(names):
                    if f.endswith((".cpp", ".h")):
                        p = os.path.join(d, f)
                        with open(p, encoding="utf-8", errors="replace") as h:
                            self.files[os.path.relpath(p, root)] = strip_comments(h.read())
        self.constants = collections.defaultdict(list)
        self.functions = []
        self.outside = {}
        # The constants declared inside a function's body: that function's own, not its file's.
        self.in_function = set()
        for path, text in self.files.items():
            functions, outside = split_functions(path, text)
            spans = [(f.start, f.start + len(f.body)) for f in functions]
            for m in CONSTANT.finditer(text):
                self.constants[m.group(1)].append((path, int(m.group(2))))
                if any(lo < m.start() < hi for lo, hi in spans):
                    self.in_function.add((m.group(1), path, int(m.group(2))))
            self.functions += functions
            self.outside[path] = "\n".join(outside)
        self.includes = {p: set(INCLUDE.findall(t)) for p, t in self.files.items()}

    def resolve(self, expression, path):
        """The integer an argument stands for in a file: a number, a character or a constant; None
        when it is neither."""
        e = expression.strip()
        e = re.sub(r"^static_cast<[^>]*>\((.*)\)$", r"\1", e).strip()
        e = re.sub(r"^\((.*)\)$", r"\1", e).strip()
        if re.fullmatch(r"-?\d+[uU]?", e):
            return int(e.rstrip("uU"))
        if re.fullmatch(r"0x[0-9a-fA-F]+", e):
            return int(e, 16)
        m = re.fullmatch(r"(?:[\w:]*::)?(?:(\w+)::)?(\w+)", e)
        if not m:
            return None
        owner, name = m.groups()
        candidates = self.constants.get(name, [])
        if not candidates:
            return None
        if owner:
            own = [v for p, v in candidates if os.path.basename(p).split(".")[0] == owner]
            if own:
                return own[0]
            own = sorted({v for p, v in candidates if re.search(r"\b(class|struct|enum)\s+(class\s+)?" + owner + r"\b", self.files[p])})
            if len(own) == 1:
                return own[0]
        # The file's own constant before one a function of the file declares for itself.
        own = [v for p, v in candidates if p == path and (name, p, v) not in self.in_function] or [v for p, v in candidates if p == path]
        if own:
            return own[0]
        stem = os.path.splitext(path)[0]
        for p, v in candidates:
            if os.path.splitext(p)[0] == stem:
                return v
        near = self.includes.get(path, set()) | self.includes.get(stem + ".h", set())
        values = sorted({v for p, v in candidates if p in near})
        if len(values) == 1:
            return values[0]
        values = sorted({v for _, v in candidates})
        return values[0] if len(values) == 1 else None


def content_methods(content):
    """The method names the sample's content calls (its buttons' and triggers' listeners, templates
    included) and the component classes it puts on its objects."""
    methods, classes = set(), set()
    for d, _, names in os.walk(content):
        for f in names:
            if f.endswith(".json"):
                with open(os.path.join(d, f), encoding="utf-8") as h:
                    text = h.read()
                methods.update(re.findall(r'"(?:m_MethodName|method)"\s*:\s*"(\w+)"', text))
                classes.update(re.findall(r'\{\s*"([A-Z]\w+)"\s*:\s*\{', text))
    return methods, classes


REPLY_HANDLER = re.compile(r"^OnMsg_(\d+)_(\d+)$")


def class_bases(sources):
    """{class: [its base classes]} of the sources' class definitions."""
    bases = {}
    for text in sources.files.values():
        for m in re.finditer(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*([^{;]+)\{", text):
            names = [re.sub(r"<.*", "", b.replace("public", "").replace("private", "").replace("protected", "").replace("virtual", "")).strip().split("::")[-1]
                     for b in m.group(2).split(",")]
            bases.setdefault(m.group(1), [n for n in names if n])
    return bases


BASE = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?:\s*(?:public\s+)?([\w:]+)")


def unused_windows(sources, used):
    """The window classes (UIWindow's descendants) that no prefab of the sample carries: a window is
    made only from its prefab, so none of their members runs."""
    parents = {}
    for text in sources.files.values():
        for m in BASE.finditer(text):
            parents.setdefault(m.group(1), m.group(2).split("::")[-1])

    def is_window(name):
        seen = set()
        while name in parents and name not in seen:
            seen.add(name)
            name = parents[name]
            if name == "UIWindow":
                return True
        return False

    # Content names a component by its script name, which a class's registration gives
    # (GAME_DEFINE_CLASS gives the class's own name, as the lookup below does for a class not found).
    script = {}
    for text in sources.files.values():
        for m in re.finditer(r'ZORVO_DEFINE_CLASS_IN\(\s*(\w+)\s*,\s*"[^"]*"\s*,\s*"[^"]*"\s*,\s*"([^"]+)"', text):
            script[m.group(1)] = m.group(2).split("/")[-1]
    windows = {c for c in parents if is_window(c)}
    needed = set()
    for c in {c for c in windows if script.get(c, c) in used}:
        while c in parents and c not in needed:
            needed.add(c)
            c = parents[c]
    return windows - needed


# The messages the engine sends a behaviour by name, each frame or at a moment of its life.
ENGINE_MESSAGES = {"Update", "LateUpdate", "FixedUpdate", "Awake", "Start", "OnEnable", "OnDisable", "OnDestroy", "OnGUI",
                   "OnRenderObject", "OnValidate", "OnTriggerEnter", "OnTriggerExit", "OnTriggerStay", "OnCollisionEnter",
                   "OnCollisionExit", "OnApplicationPause", "OnApplicationFocus", "OnApplicationQuit"}
REGISTRATION = re.compile(r"\b(?:ZORVO_DEFINE_CLASS_IN|ZORVO_DEFINE_(?:ENGINE|UI)_CLASS|GAME_DEFINE_CLASS)\s*\(\s*([\w:]+)[^)]*\)\s*\{")


def engine_messages(sources):
    """"CLASS::NAME" of every engine message a class registers (ZORVO_METHOD in its ZORVO_DEFINE_CLASS_IN or GAME_DEFINE_CLASS block)."""
    found = set()
    for text in sources.files.values():
        plain = blank_strings(text)
        for m in REGISTRATION.finditer(plain):
            block = plain[m.end() - 1:matching(plain, m.end() - 1, "{", "}")]
            for name in re.findall(r"\bZORVO_METHOD\s*\(\s*(\w+)\s*\)", block):
                if name in ENGINE_MESSAGES:
                    found.add(m.group(1).split("::")[-1] + "::" + name)
    return found


def live_functions(sources, called, replies, classes=None):
    """The functions that may run: those mentioned outside any function (a table, a registration
    list), by the content, or by a live function. A reply's handler (OnMsg_M_S) runs only for a
    reply (M, S) in `replies`, what the sample's server sends; no member of a window class that no
    prefab of the sample carries runs (`classes`: the content's component classes)."""
    unused = unused_windows(sources, classes) if classes is not None else set()
    by_simple = collections.defaultdict(list)
    for f in sources.functions:
        by_simple[f.simple].append(f)
    names = set(by_simple)
    word = re.compile(r"\b[A-Za-z_]\w*\b")
    mentions = collections.defaultdict(set)  # name -> functions whose bodies mention it
    for i, f in enumerate(sources.functions):
        for w in set(word.findall(f.body)):
            if w in names and w != f.simple:
                mentions[w].add(i)
            elif w == f.simple and len(re.findall(r"\b%s\b" % re.escape(w), f.body)) > 0:
                mentions[w].add(i)
    # Mentions outside any function: a declaration names a function without calling it; a table or
    # an initialiser calls it. By name: the qualifier and the file of each.
    outside = collections.defaultdict(set)
    for path, text in sources.outside.items():
        for w in set(word.findall(text)):
            if w in names:
                for m in re.finditer(r"[&=,{(]\s*(?:[\w:]*?(\w+)::)?%s\b" % re.escape(w), text):
                    outside[w].add((m.group(1), path))
    for w in list(outside):
        m = REPLY_HANDLER.match(w)
        if m and (int(m.group(1)), int(m.group(2))) not in replies:
            del outside[w]
    live = {i for i, f in enumerate(sources.functions) if len(f.name.split("::")) < 2 or f.name.split("::")[-2] not in unused}
    file_words = {p: set(word.findall(t)) for p, t in sources.files.items()}

    def owner(f):
        parts = f.name.split("::")
        return parts[-2] if len(parts) >= 2 else None

    # A member is mentioned by its own class or by code that knows its class or a base of it (a
    # virtual call); a function of the same name elsewhere is another one.
    bases = class_bases(sources)

    def lineage(o):
        out, todo = set(), [o]
        while todo:
            c = todo.pop()
            if c not in out:
                out.add(c)
                todo += bases.get(c, [])
        return out

    always = set()
    # The engine calls a behaviour's messages (Update, Start, ...) by the names its class registers.
    messages = engine_messages(sources)
    for i, f in enumerate(sources.functions):
        if f.name in messages and owner(f) not in unused:
            always.add(i)
    classes_defined = set(bases) | {b for bs in bases.values() for b in bs}
    for text in sources.files.values():
        classes_defined.update(re.findall(r"\b(?:class|struct)\s+(?:[A-Z][A-Z0-9_]+\s+)?(\w+)(?:\s+final)?\s*(?::[^;{]*)?\{", text))
    qualified_cache = {}

    def qualifiers(j, name):
        """The classes that qualify the mentions of the name in function j (None: a bare mention)."""
        key = (j, name)
        if key not in qualified_cache:
            found = set()
            for m in re.finditer(r"(?:\b(\w+)::(?:Instance\(\)->)?)?\b%s\b" % re.escape(name), sources.functions[j].body):
                found.add(m.group(1))
            qualified_cache[key] = found
        return qualified_cache[key]

    mentioners = {}
    for i, f in enumerate(sources.functions):
        o = owner(f)
        known = lineage(o) if o else set()
        chosen = set()
        for j in mentions[f.simple] - {i}:
            g = sources.functions[j]
            if o is None:
                chosen.add(j)
                continue
            if not (any(g.name.startswith(c + "::") for c in known) or known & file_words[g.path]):
                continue
            # Only mentions that another class's name qualifies (CoroutineMgr::Start) are of another function.
            if any(q is None or q in known or q not in classes_defined for q in qualifiers(j, f.simple)):
                chosen.add(j)
        mentioners[i] = chosen
        if f.simple in called or any(o is None or q in known or (q is None and known & file_words[p]) or (q is not None and q not in classes_defined)
                                     for q, p in outside.get(f.simple, ())):
            always.add(i)
    changed = True
    while changed:
        changed = False
        for i in list(live):
            if i in always:
                continue
            if not mentioners[i] & live:
                live.discard(i)
                changed = True
    return [sources.functions[i] for i in sorted(live)]


def call_arguments(body, at):
    """The top-level arguments of the call whose '(' is at `at`, as texts."""
    plain = blank_strings(body)
    end = matching(plain, at, "(", ")")
    inner = body[at + 1:end - 1]
    plain_inner = plain[at + 1:end - 1]
    parts, depth, start = [], 0, 0
    for i, c in enumerate(plain_inner):
        if c in "<([{":
            depth += 1
        elif c in ">)]}" and not (c == ">" and i > 0 and plain_inner[i - 1] == "-"):
            # (a member access's arrow closes nothing)
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(inner[start:i])
            start = i + 1
    parts.append(inner[start:])
    return [p.strip() for p in parts]


class Site:
    def __init__(self, function, values, text):
        self.function, self.values, self.text = function, values, text


def alternatives(expression):
    """The two values of a choice `CONDITION ? A : B` at the expression's top level, or None."""
    e = blank_strings(expression)
    depth, question = 0, -1
    for i, c in enumerate(e):
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "?" and depth == 0 and question < 0:
            question = i
        elif c == ":" and depth == 0 and question >= 0 and e[i - 1:i + 1] != "::" and e[i:i + 2] != "::":
            return [expression[question + 1:i].strip(), expression[i + 1:].strip()]
    return None


LOCAL_TYPE = r"(?:\b(?:static\s+)?(?:const\s+|constexpr\s+)*(?:auto|bool|char|int|unsigned|long|short|size_t|u?int\d+_t|[\w:]+<[^;(){}]*>|[A-Z]\w*)\s*[&*]?)"


def local_value(function, name):
    """(whether the function declares a local of the name, the expression it is given or None when
    it is given more than one value or none that can be read)."""
    body = blank_strings(function.body)
    inner = body[body.find("{"):] if "{" in body else body
    n = re.escape(name)
    d = re.search(LOCAL_TYPE + r"\s+%s\s*(?:=\s*([^;]+)|\{([^{}]*)\})?\s*[;,)]" % n, inner)
    if not d or re.search(r"\b%s\s*\(" % n, inner[d.start():d.end()]):
        return False, None
    start = body.find("{") + d.start() if "{" in body else d.start()
    given = d.group(1) if d.group(1) is not None else d.group(2)
    text = function.body[start:start + (d.end() - d.start())]
    m = re.search(r"%s\s*(?:=\s*([^;]+)|\{([^{}]*)\})" % n, text)
    given = (m.group(1) if m.group(1) is not None else m.group(2)) if m else None
    # Given another value later, or changed in place: what it holds at a call is not read here.
    if re.search(r"(?<![=!<>\w.>])%s\s*(?:[-+*/|&^]?=(?!=)|\+\+|--)|(?:\+\+|--)\s*%s\b|&\s*%s\b" % (n, n, n), inner[d.end():]):
        return True, None
    return True, given.strip() if given and given.strip() else None


def guarded_out(sources, function, name, before):
    """What the guards of a function before a place keep a parameter or local from being there:
    (values it is not, the set of the only values it may be or None). A guard is an `if` that returns
    (alone, or from a block ending in a return) at the function's own level: each part of a
    condition of `||` is false past it (`P == a` excluded, `P < a` and `P > b` the bounds), and a
    condition of `&&` whose every part is `P != a` names the only values. A value a caller passes
    that a guard turns back never reaches the place."""
    text = blank_strings(function.body[:before])
    n = re.escape(name)
    excluded, only, low, high = set(), None, None, None
    for m in re.finditer(r"\bif\s*\(", text):
        # At the function's own level (not in a lambda or a loop before the place).
        if text[:m.start()].count("{") - text[:m.start()].count("}") != 1:
            continue
        close = matching(text, m.end() - 1, "(", ")")
        condition = text[m.end():close - 1].strip()
        rest = text[close:].lstrip()
        if rest.startswith("{"):
            end = matching(rest, 0, "{", "}")
            if end >= len(rest) or not re.search(r"\breturn\b[^;]*;\s*\}$", rest[:end]):
                continue
        elif not re.match(r"return\b[^;]*;", rest):
            continue
        if "&&" not in condition:
            for part in condition.split("||"):
                c = re.fullmatch(r"\s*%s\s*(==|<=|>=|<|>)\s*([\w:]+)\s*" % n, part)
                v = sources.resolve(c.group(2), function.path) if c else None
                if v is None:
                    continue
                if c.group(1) == "==":
                    excluded.add(v)
                elif c.group(1) in ("<", "<="):
                    low = max(low if low is not None else v, v + (1 if c.group(1) == "<=" else 0))
                else:
                    high = min(high if high is not None else v, v - (1 if c.group(1) == ">=" else 0))
        elif "||" not in condition:
            parts = [re.fullmatch(r"\s*%s\s*!=\s*([\w:]+)\s*" % n, p) for p in condition.split("&&")]
            values = [sources.resolve(c.group(1), function.path) if c else None for c in parts]
            if all(v is not None for v in values):
                only = set(values) if only is None else only & set(values)
    if low is not None and high is not None:
        only = set(range(low, high + 1)) if only is None else only & set(range(low, high + 1))
    return excluded, only


def switch_cases(sources, function, name, before):
    """The case values of `switch (name)` whose block holds the place, or None."""
    text = blank_strings(function.body)
    for m in re.finditer(r"\bswitch\s*\(\s*%s\s*\)\s*\{" % re.escape(name), text):
        end = matching(text, m.end() - 1, "{", "}")
        if not m.end() <= before < end:
            continue
        labels = list(re.finditer(r"\bcase\s+([\w:]+)\s*:(?!:)|\bdefault\s*:", text[m.end():before]))
        if not labels:
            return None
        group = [labels[-1]]
        for label in reversed(labels[:-1]):
            if text[m.end() + label.end():m.end() + group[0].start()].strip():
                break
            group.insert(0, label)
        # No case falls through into the labels: what stands before them ends in a break or a return.
        before_labels = text[m.end():m.end() + group[0].start()].rstrip()
        if before_labels and not re.search(r"(?:\bbreak\s*;|\breturn\b[^;{}]*;|\bcontinue\s*;)\s*\}?$", before_labels):
            return None
        # The place lies in the labels' own statements: no break or return of the switch between.
        between = text[m.end() + group[-1].end():before]
        if re.search(r"\b(?:break|return)\b[^;]*;", re.sub(r"\{[^{}]*\}", "", between)) and between.count("{") <= between.count("}"):
            return None
        values = [sources.resolve(g.group(1), function.path) if g.group(1) else None for g in group]
        return set(values) if all(v is not None for v in values) else None
    return None


def bounded_values(sources, function, expression, at):
    """The values of a parameter or local that the function bounds at the place (`if (option < 1 ||
    option > 3) return;`, or the labels of `switch (index)` around it), alone or a constant added to
    it or taken from it (`kFirst + option`, `index - 1`); None when it is not bounded so."""
    if at is None:
        return None
    e = re.sub(r"^static_cast<[^>]*>\((.*)\)$", r"\1", expression.strip()).strip()
    m = re.fullmatch(r"([\w:]+)\s*(?:([+-])\s*([\w:]+))?", e)
    if not m:
        return None
    if m.group(2):
        pairs = [(m.group(1), m.group(2), m.group(3))] + ([(m.group(3), "+", m.group(1))] if m.group(2) == "+" else [])
    else:
        pairs = [(m.group(1), "+", "0")]
    for name, sign, other in pairs:
        if not re.fullmatch(r"\w+", name) or (name not in function.params and not local_value(function, name)[0]):
            continue
        constant = sources.resolve(other, function.path)
        if constant is None:
            continue
        values = switch_cases(sources, function, name, at)
        if values is None:
            excluded, only = guarded_out(sources, function, name, at)
            values = only - excluded if only is not None else None
        if values is not None:
            return {v + constant if sign == "+" else v - constant for v in values}
    return None


def find_sites(sources, live, call, arguments, skip_paths=(), not_followed=()):
    """The values of the calls matched by `call` (a regex whose match ends at the call's '(') in live
    functions: each call's arguments at the indices `arguments` resolved in its file, a parameter of
    its function followed to the function's callers. Returns (resolved {tuple of values: [functions]},
    unresolved [Site])."""
    resolved = collections.defaultdict(list)
    unresolved = []
    by_simple = collections.defaultdict(list)
    for f in live:
        by_simple[f.simple].append(f)

    def values_of(expressions, function, depth, at=None):
        """(tuple of values, function) of what the expressions stand for in the function (at the
        place `at` of its body, when known); the parameters among them followed to each call of the
        function, all from the same call, and the function the values come from (that caller). None:
        one stands for none."""
        # A choice between two values stands for both.
        for k, e in enumerate(expressions):
            choice = alternatives(e)
            if choice:
                out = []
                for alternative in choice:
                    inner = values_of(expressions[:k] + [alternative] + expressions[k + 1:], function, depth, at)
                    if inner is None:
                        return None
                    out += inner
                return unique(out)
        # A local of the function is its own, never a constant of its name elsewhere: it stands for
        # the value it is given, when that is all it is given.
        for k, e in enumerate(expressions):
            if re.fullmatch(r"\w+", e.strip()) and e.strip() not in function.params:
                declared, value = local_value(function, e.strip())
                if declared:
                    if value is None:
                        return None
                    return values_of(expressions[:k] + [value] + expressions[k + 1:], function, depth, at)
        # One bounded where it is used (the labels of a switch, the guards before) stands for each
        # value the bounds leave.
        for k, e in enumerate(expressions):
            if sources.resolve(e, function.path) is None:
                bounded = bounded_values(sources, function, e, at)
                if bounded is not None:
                    return unique([t for v in sorted(bounded) for t in (values_of(expressions[:k] + [str(v)] + expressions[k + 1:], function, depth, at) or [])]) or None
        direct = [sources.resolve(e, function.path) for e in expressions]
        if all(v is not None for v in direct):
            return [(tuple(direct), function)]
        names = [e.strip() for e in expressions]
        if any(v is None and n not in function.params for v, n in zip(direct, names)) or depth >= 4:
            return None
        if function.simple in not_followed:
            return None
        out = []
        owner = function.name.split("::")[-2] if "::" in function.name else None
        # The values a guard of the function before the place turns back never reach it.
        guards = [guarded_out(sources, function, n, len(function.body) if at is None else at) if v is None else (set(), None)
                  for v, n in zip(direct, names)]

        def reaches(values):
            return all(value not in excluded and (only is None or value in only)
                       for value, (excluded, only) in zip(values, guards))

        for caller in live:
            # A member is called by its own class or through its class's name; another class's
            # function of the same name is not this one. A free function is called from its own
            # file or from one that includes the header declaring it.
            if owner and not caller.name.startswith(owner + "::") and owner not in sources.files[caller.path]:
                continue
            if not owner and caller.path != function.path and not declares(caller.path, function):
                continue
            for m in re.finditer(r"(?<![\w])%s\s*\(" % re.escape(function.simple), blank_strings(caller.body)):
                if caller is function and m.start() < caller.body.find("{"):
                    continue
                before = caller.body[max(0, m.start() - 2):m.start()]
                if owner and not caller.name.startswith(owner + "::") and not (before.endswith("->") or before.endswith(".") or before.endswith("::")):
                    continue  # a bare call outside the class is another function of the name
                args = call_arguments(caller.body, m.end() - 1)
                indices = [function.params.index(n) if v is None else None for v, n in zip(direct, names)]
                if any(i is not None and i >= len(args) for i in indices):
                    continue
                passed = [args[i] if i is not None else str(v) for i, v in zip(indices, direct)]
                inner = values_of(passed, caller, depth + 1, m.start())
                if inner is None:
                    unresolved.append(Site(caller, None, "%s(%s)" % (function.simple, ", ".join(args))))
                else:
                    out += [(t, origin) for t, origin in inner if reaches(t)]
        return unique(out) if out else None

    def unique(pairs):
        return sorted({(t, id(f)): (t, f) for t, f in pairs}.values(), key=lambda p: (p[0], p[1].name))

    def declares(path, function):
        header = os.path.splitext(function.path)[0] + ".h"
        return header in sources.includes.get(path, ()) and re.search(r"\b%s\s*\(" % re.escape(function.simple),
                                                                        sources.files.get(header, "")) is not None

    for f in live:
        if f.path in skip_paths:
            continue
        plain = blank_strings(f.body)
        for m in re.finditer(call, plain):
            args = call_arguments(f.body, m.end() - 1)
            if max(arguments) >= len(args):
                continue
            values = values_of([args[i] for i in arguments], f, 0, m.start())
            if values is None:
                unresolved.append(Site(f, None, f.body[m.start():m.end()] + ", ".join(args) + ")"))
            else:
                for t, origin in values:
                    resolved[t].append(origin)
    return resolved, unresolved


# The window manager's calls that load and show a window by id.
WINDOW_CALL = r"(?:\bUIManager::(?:Instance\(\)->)?|\b(?:gUi|manager|ui)->)(?:Open|Navigate|ReplaceTop|OpenWithHistory|OpenByNumber|NavigateByNumber|ReplaceTopByNumber)\s*\("
# The window manager itself and the game UI's forwarders: their own ids come from their callers.
WINDOW_FRAMEWORK = ("Game/UI/Framework/UIManager.cpp", "Game/UI/Framework/ManagerGameUi.cpp", "Game/UI/GameUi.cpp")
# Forwarders whose callers pass more than window ids (a jump's id is a window only for jumps of kind 1).
WINDOW_NOT_FOLLOWED = ("JumpTo",)
REQUEST_CALL = r"\bNetManager::SendRequest\s*\("
REQUEST_FRAMEWORK = ("Game/Network/NetManager.cpp",)


def windows(sources, live):
    resolved, unresolved = find_sites(sources, live, WINDOW_CALL, [0], WINDOW_FRAMEWORK, WINDOW_NOT_FOLLOWED)
    return {k[0]: v for k, v in resolved.items()}, unresolved


def requests(sources, live):
    resolved, unresolved = find_sites(sources, live, REQUEST_CALL, [0, 1], REQUEST_FRAMEWORK)
    return dict(resolved), unresolved


# The calls that show a text in a notice or the message box, and the text helpers inside them.
BOX_CALL = re.compile(r"\b(?:\w+::)*(ShowMessage\w*|ShowNetworkError|ShowBackToLogin|Show\w*Dialog\w*|\w*Notice\w*)\s*\(")
TEXT_CALL = re.compile(r"\b(?:\w+::)*(\w*Text\w*)\s*\(")
# Text helpers whose first argument is not a text id.
NOT_TEXT_IDS = {"GetMappedText", "ColorText", "SetText", "SetTextIfGiven", "GetTextWithColor", "StripPadding"}
FIELD_TEXT = re.compile(r"\.(?:title|text|label1|confirmLabel)\s*=\s*(?:GameText::)?(?:GetText\w*|Text)\s*\(")
# The shared refusal of a reply's code: its first argument is the code's text id (0: none), and
# where the code has none it shows the shared words (Game/Text/Refusals.h).
REFUSAL_CALL = re.compile(r"\b(?:\w+::)*(ShowRefusal|RefusalWords)\s*\(")
REFUSAL_WORDS = "kRefusalText"
RETURN = re.compile(r"\breturn\s+([^;]+);")
# The least text id: a function of codes that returns smaller numbers (a slot's kind) is no table of
# texts.
LEAST_TEXT_ID = 1000


def code_texts(sources, live, expression, function):
    """The text ids an expression stands for when it is a code's text looked up: a call of a live
    function that returns text ids (a switch of codes, `case 2: return 980069;`), a local set from
    such a call, or an element of a table of ids the function declares (`kIds[code - 2]`). Returns
    [(text id, how)], empty when it is none of these."""
    e = expression.strip()
    e = re.sub(r"^static_cast<[^>]*>\((.*)\)$", r"\1", e).strip()
    found = []
    # A base and the code within the range its function tests: `230665 + result` under
    # `result >= 1 && result <= 9`, or `20870 + kind - 2` after `if (kind < 2 || kind > kKinds)
    # return;`.
    m = re.fullmatch(r"(?:([\w:]+)\s*\+\s*(\w+)|(\w+)\s*\+\s*([\w:]+))(?:\s*([+-])\s*(\d+))?", e)
    if m:
        base, code = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
        shift = int(m.group(6)) * (-1 if m.group(5) == "-" else 1) if m.group(5) else 0
        value = sources.resolve(base, function.path)
        if value is None:
            base, code = code, base
            value = sources.resolve(base, function.path)
        c = re.escape(code)
        bounds = (re.search(r"\b%s\s*>=\s*([\w:]+)\s*&&\s*%s\s*<=\s*([\w:]+)" % (c, c), function.body) or
                  re.search(r"\b%s\s*<\s*([\w:]+)\s*\|\|\s*%s\s*>\s*([\w:]+)" % (c, c), function.body))
        low = sources.resolve(bounds.group(1), function.path) if bounds else None
        high = sources.resolve(bounds.group(2), function.path) if bounds else None
        if value is not None and low is not None and high is not None:
            for n in range(low, high + 1):
                if value + n + shift >= LEAST_TEXT_ID:
                    found.append((value + n + shift, "code %d of %s" % (n, function.simple)))
        return found
    m = re.fullmatch(r"(\w+)\s*\[.*\]", e)
    if m:
        table = re.search(r"\b%s\s*\[\s*\d*\s*\]\s*=\s*\{([^}]*)\}" % re.escape(m.group(1)), function.body)
        if table:
            for item in table.group(1).split(","):
                v = sources.resolve(item, function.path)
                if v is not None and v >= LEAST_TEXT_ID:
                    found.append((v, "an entry of %s" % m.group(1)))
        return found
    # A table of ids the function or its file declares, handed to the call that picks the code's
    # entry (`PartyCodeText(kTexts, code)`, `Notice(CodeText(kTexts, code))`): each of its entries
    # is a text shown.
    declared = function.body + "\n" + sources.outside.get(function.path, "")

    def table_entries(name):
        table = re.fullmatch(r"\w+", name) and re.search(r"\b%s\s*\[\s*\d*\s*\]\s*=\s*\{([^}]*)\}" % re.escape(name), declared)
        entries = []
        for item in table.group(1).split(",") if table else []:
            v = sources.resolve(item, function.path)
            if v is not None and v >= LEAST_TEXT_ID:
                entries.append((v, "an entry of %s" % name))
        return entries

    if table_entries(e):
        return table_entries(e)
    call = e
    m = re.fullmatch(r"(?:[\w:]*::)?(\w+)\s*\(.*\)", e, re.S)
    if not m and re.fullmatch(r"\w+", e):
        # A local set from a call: `const int32_t text = UseResultText(code);`.
        local = re.search(r"\b%s\s*=\s*((?:[\w:]*::)?\w+\s*\([^;]*\))\s*[;)]" % re.escape(e), function.body)
        if local:
            call = local.group(1).strip()
            m = re.fullmatch(r"(?:[\w:]*::)?(\w+)\s*\(.*\)", call, re.S)
    if not m:
        return found
    for arg in call_arguments(call, call.index("(")):
        found += table_entries(arg.strip())
    for f in live:
        if f.simple != m.group(1):
            continue
        body = blank_strings(f.body)
        for r in RETURN.finditer(body):
            v = sources.resolve(f.body[r.start(1):r.end(1)], f.path)
            if v is not None and v >= LEAST_TEXT_ID:
                case = re.findall(r"case\s+(\d+)\s*:", body[max(0, body.rfind(";", 0, r.start()) + 1):r.start()])
                found.append((v, "code %s of %s" % (", ".join(case), f.simple) if case else "a text of %s" % f.simple))
    return found


def box_texts(sources, live, how=None):
    """{text id: [functions]} of the texts boxes and notices show, and the unresolved sites. A text a
    reply's code reaches (through a function of its codes' texts or a table of them) counts too;
    `how`, when given, is filled with {text id: what reaches it} for those."""
    resolved = collections.defaultdict(list)
    unresolved = []
    how = how if how is not None else {}
    by_simple = collections.defaultdict(list)
    for f in live:
        by_simple[f.simple].append(f)

    def take(a, f, v=None):
        v = sources.resolve(a, f.path) if v is None else v
        if v is not None:
            # Text 0 is no text (a refusal of a code without one).
            if v != 0:
                resolved[v].append(f)
            return True
        reached = code_texts(sources, live, a, f)
        for text, what in reached:
            resolved[text].append(f)
            how.setdefault(text, what)
        return bool(reached)

    # Functions that show a text of an id they are given: a parameter inside a text helper in a box
    # call, or the text id of a refusal.
    forwarders = {}
    for f in live:
        plain = blank_strings(f.body)
        for m in BOX_CALL.finditer(plain):
            inside = f.body[m.end():matching(plain, m.end() - 1, "(", ")") - 1]
            for t in TEXT_CALL.finditer(blank_strings(inside)):
                if t.group(1) in NOT_TEXT_IDS:
                    continue
                args = call_arguments(inside, t.end() - 1)
                if args and args[0] in f.params:
                    forwarders.setdefault(f.simple, set()).add(f.params.index(args[0]))
        for m in REFUSAL_CALL.finditer(plain):
            args = call_arguments(f.body, m.end() - 1)
            if args and args[0] in f.params and f.simple not in ("ShowRefusal", "RefusalWords"):
                forwarders.setdefault(f.simple, set()).add(f.params.index(args[0]))
    refusals = False
    for f in live:
        plain = blank_strings(f.body)
        spans = []
        for m in BOX_CALL.finditer(plain):
            if m.group(1) in forwarders:
                continue
            spans.append((m.end() - 1, matching(plain, m.end() - 1, "(", ")")))
        for m in FIELD_TEXT.finditer(plain):
            spans.append((m.end() - 1, m.end()))
        if f.simple not in ("ShowRefusal", "RefusalWords"):
            for m in REFUSAL_CALL.finditer(plain):
                refusals = True
                if m.group(1) not in forwarders:
                    spans.append((m.end() - 1, m.end()))
        for lo, hi in spans:
            inside = f.body[lo:hi]
            if hi - lo == 1:
                args = call_arguments(f.body, lo)
                candidates = [args[0]] if args else []
            else:
                candidates = [call_arguments(inside, t.end() - 1)[0] for t in TEXT_CALL.finditer(blank_strings(inside))
                              if t.group(1) not in NOT_TEXT_IDS]
            for a in candidates:
                if not take(a, f) and a not in f.params:
                    unresolved.append(Site(f, None, a))
        for name, indices in forwarders.items():
            if name == f.simple:
                continue
            for m in re.finditer(r"(?<![\w])%s\s*\(" % re.escape(name), plain):
                args = call_arguments(f.body, m.end() - 1)
                for index in indices:
                    if index < len(args):
                        if take(args[index], f):
                            continue
                        # A function of the forwarder's name that takes the text itself (the
                        # dialog shortcuts beside a window's own ShowDialog of ids): the texts
                        # its argument looks up.
                        for t in TEXT_CALL.finditer(blank_strings(args[index])):
                            if t.group(1) in NOT_TEXT_IDS:
                                continue
                            inner = call_arguments(args[index], t.end() - 1)
                            if inner:
                                v = sources.resolve(inner[0], f.path)
                                if v is not None:
                                    resolved[v].append(f)
    # A refusal without a text of its own shows the shared words.
    if refusals:
        for path, values in [(p, v) for p, v in sources.constants.get(REFUSAL_WORDS, [])]:
            shower = next((f for f in live if f.simple == "ShowRefusal"), None)
            if shower is not None:
                resolved[values].append(shower)
                how.setdefault(values, "the shared words of a refusal")
    return dict(resolved), unresolved



def check_main(doc, paths, failures, passed):
    """The main of a check read without playing: PATHS paths on the command line (else the usage
    DOC, exit 2), a FAILED line for each fault failures(*paths) finds (exit 1), else the line PASSED
    (exit 0)."""
    if len(sys.argv) != paths + 1:
        print(doc)
        return 2
    return check_report.report(failures(*(os.path.abspath(a) for a in sys.argv[1:])), passed)

def read_json(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return json.loads(strip_comments(text))


WINDOW_PREFAB = re.compile(r"Wn\d{3}")


def content_objects(content):
    """Every object of the sample's content files: (file, the object, the id of the window prefab that
    holds it or None), the window prefab itself included."""
    def walk(node, path, window):
        if isinstance(node, dict):
            name = node.get("name")
            if isinstance(name, str) and WINDOW_PREFAB.fullmatch(name) and ("asset" in node or "list" in node):
                window = int(name[2:])
            yield path, node, window
            for v in node.values():
                yield from walk(v, path, window)
        elif isinstance(node, list):
            for v in node:
                yield from walk(v, path, window)

    for d, _, names in os.walk(content):
        for f in sorted(names):
            if f.endswith(".json"):
                yield from walk(read_json(os.path.join(d, f)), os.path.relpath(os.path.join(d, f), content), None)


# Windows of the sample that the game keeps closed to the sample's new player, and why: the explorer,
# which plays a new player's first hour, counts them in its share only once a run reached them
# (explore.py), and the reach check holds each to a window of the sample that the live code opens.
NEW_PLAYER_CLOSED = {
    62: "the guide map's window, which opens as the guide map (map 999) is entered while the guided introduction's "
        "flag 1996 is not set (GuideMapStart::PlaceForGuide); the sample's new player starts past the introduction, "
        "the flag set",
}


def sample_windows(content):
    """{window id: (file, component classes)} of the window prefabs of the sample's content."""
    found = {}
    for path, node, window in content_objects(content):
        if window is not None and node.get("name") == "Wn%03d" % window:
            classes = [next(iter(c)) for c in node.get("components", []) if isinstance(c, dict) and c]
            found[window] = (path, classes)
    return found


def sample_texts(content):
    """The ids of the sample's text rows."""
    ids = set()
    for _, node, _ in content_objects(content):
        rows = node.get("TextRow")
        if isinstance(rows, list):
            ids.update(r["id"] for r in rows if isinstance(r, dict) and "id" in r)
    return ids


# The test game server's game mode, whose features answer the sample's requests from the state.
GAME_MODE = os.path.join("Tools", "TestGameServer", "Game")
GAME_MODE_ON = re.compile(r"\bOn\((\d+),\s*(\d+),")
# A frame a feature sends: Send, Refuse or SendToPlayer (after its player, which may be a call) with a
# pair of numbers, or with the two pairs a condition chooses between.
GAME_MODE_SEND = re.compile(r"\b(?:Send|Refuse)\((\d+),\s*(\d+)\s*,|\bSendToPlayer\((?:[^,;()]|\([^()]*\))+,\s*(\d+),\s*(\d+)\s*,")
GAME_MODE_SEND_EITHER = re.compile(r"\bSend\([^,;?]+\?\s*(\d+)\s*:\s*(\d+)\s*,[^,;?]+\?\s*(\d+)\s*:\s*(\d+)\s*,")


def game_mode_pairs(root):
    """(requests, replies) of the game mode, read from its feature files: the (main, sub) of every
    request a feature registers (`rules.On(M, S, ...)`), and of every frame one sends with its pair
    written out, the registered requests among them (each is answered with its own pair)."""
    requests, replies = set(), set()
    folder = os.path.join(root, GAME_MODE)
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".cpp"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            text = strip_comments(f.read())
        requests |= {(int(m.group(1)), int(m.group(2))) for m in GAME_MODE_ON.finditer(text)}
        for m in GAME_MODE_SEND.finditer(text):
            main, sub = (m.group(1), m.group(2)) if m.group(1) else (m.group(3), m.group(4))
            replies.add((int(main), int(sub)))
        for m in GAME_MODE_SEND_EITHER.finditer(text):
            replies |= {(int(m.group(1)), int(m.group(3))), (int(m.group(2)), int(m.group(4)))}
    return requests, replies | requests


def game_mode_replies(root):
    """The (main, sub) of every frame the game mode can send (game_mode_pairs)."""
    return game_mode_pairs(root)[1]


def scenario_replies(path):
    """The (main, sub) of every frame a scenario's server sends: its answers and its pushes."""
    sent = set()
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split("#", 1)[0].split() if not line.lstrip().startswith("#") else []
            if not words:
                continue
            if words[0] == "push" or words[0] == "welcome":
                answers = [" ".join(words[1:])]
            elif words[0] == "expect":
                answers = " ".join(words).split("=>")[1:]
            else:
                continue
            for a in answers:
                m = re.match(r"\s*(?:after\s+\d+\s+)?(\d+),(\d+)\b", a)
                if m:
                    sent.add((int(m.group(1)), int(m.group(2))))
    return sent


def scenario_rules(path):
    """{(main, sub): [rule lines]} of a scenario's expect lines."""
    rules = collections.defaultdict(list)
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*expect\s+(\d+),(\d+)\s*(.*)", line)
            if m:
                rules[(int(m.group(1)), int(m.group(2)))].append(m.group(3))
    return rules
