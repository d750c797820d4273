#!/usr/bin/env python3
"""Every kind of a request the game sample's live code can ask is one the test game server's game mode
takes, found by reading the code and asking the server:

    check_sample_kinds.py ROOT CONTENT SERVER RULES

The reach check (check_sample_reach.py) reads requests by their pair only; a pair the game mode models
can still be refused, "That is not available on this server.", for a kind of it that no feature takes.
This check reads the kinds the live code (as sample_reach.py finds it) can ask of such pairs:

- the priced actions asked for with (3,30) and used with (3,31) (Mod3Sub30Ctrl's QueryOne, QueryOnce,
  QueryMany, Use and UseSimple: the action id, a number, a constant, a choice of two, an element of a
  table of ids, what a function of ids returns, or a parameter followed to its callers);
- the entries of (15,4) (the first 16-bit value a sender writes);

then starts SERVER (the test game server) in its game mode with RULES on a state of its own, makes a
player and asks each kind once (a priced action by its query, (3,30), which changes nothing): one
answered with the not-modelled refusal (1,10) fails, with the functions that ask it, unless
NOT_YET_TAKEN lists it (and one of those that is taken now fails until it leaves the list). The
sites whose kinds the reading cannot tell (a loop's index, a reply's id, a record's field) are listed,
not checked; KINDS_FROM_DATA names those whose kinds are data. Exit code 0 when every kind is taken.
"""
import collections
import contextlib
import os
import re
import select
import socket
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sample_reach  # noqa: E402

PRICED_CALL = r"\b(?:Mod3Sub30Ctrl::Instance\(\)|actions)->(?:QueryOne|QueryOnce|Use|UseSimple)\s*\("
QUERY_CALL = r"\b(?:Mod3Sub30Ctrl::Instance\(\)|actions)->(?:QueryOne|QueryOnce)\s*\("
# What the code's lookups give for no priced action (a quality without a grade-up, a box past the
# table): a use of it is never sent, as the client sends a use only of an action whose price came
# (Mod3Sub30Ctrl::Send), so it is asked only where a query asks it.
NO_ACTION = 0
PRICED_MANY = re.compile(r"\bMod3Sub30Ctrl::Instance\(\)->QueryMany\s*\(")
PRICED_FRAMEWORK = ("Game/Module4/Mod3Sub30Ctrl.cpp",)
ENTRY_WRITE = re.compile(r"PacketIO::Write(?:U?Int16)\s*\(")
BEGIN = "PacketIO::BeginRequest"

# Sites whose kinds are data, not code, and where they come from.
KINDS_FROM_DATA = {
    "Win90Ctrl::SendTaskClaim": "(15,4): the day task's key of the content's task rows (its hundreds), sent by the day tasks' claim",
}

# Kinds the sample's code can ask that no feature of the game mode takes yet (the server refuses
# each as not modelled), with what asks them; one that a feature takes now fails until it leaves.
NOT_YET_TAKEN = {}


def first_argument(text):
    """The first argument of the call a site's text shows (a member call's, after its '->')."""
    at = text.find("(", text.find("->") + 1 if "->" in text.split("(")[0] + "->" and "->" in text else 0)
    return sample_reach.call_arguments(text, at)[0] if at >= 0 else None


def local_value(expression, function):
    """The initializer of a local the expression names in the function (`const uint8_t entry = ...;`),
    or None: a local is not the constant of the same name elsewhere."""
    m = re.fullmatch(r"\w+", expression.strip())
    if not m or expression.strip() in function.params:
        return None
    name = re.escape(expression.strip())
    d = re.search(r"\b(?:const\s+)?(?:auto|u?int\d+_t|int|unsigned)\s+%s\s*(?:=\s*([^;]+)|\{([^}]*)\})?;" % name, function.body)
    if not d:
        return None
    # A local given another value later, or changed in place, stands for what cannot be told here.
    if len(re.findall(r"(?<![=!<>\w])%s\s*=(?!=)" % name, function.body)) > (1 if d.group(1) else 0) or \
            re.search(r"%s\s*(?:[-+*/|&^%%]=|\+\+|--)|(?:\+\+|--)\s*%s\b" % (name, name), function.body):
        return "?"
    return d.group(1) or d.group(2) or "0"


def filled_array(expression, function):
    """What a local array handed whole to the call is filled with, or None: the values put in its
    elements (`(*ids)[0] = kBuy;`, also in a loop, `(*ids)[i] = kIds[i];`) and a table copied into it
    (`std::copy(std::begin(kIds), std::end(kIds), ids->Data())`, `std::copy(kIds.begin(), ...)`)."""
    name = expression.strip()
    if not re.fullmatch(r"\w+", name):
        return None
    n = re.escape(name)
    body = sample_reach.blank_strings(function.body)
    if not re.search(r"\b%s\s*=\s*(?:System::)?Array<[^>]*>::New\s*\(" % n, body):
        return None
    items = [function.body[m.start(1):m.end(1)] for m in re.finditer(r"\(\s*\*\s*%s\s*\)\s*\[[^\]]*\]\s*=(?!=)\s*([^;]+);" % n, body)]
    for m in re.finditer(r"\bstd::copy\s*\(\s*(?:std::begin\s*\(\s*(\w+)\s*\)|(\w+)\.begin\s*\(\s*\))[^;]*\b%s\b" % n, body):
        items.append((m.group(1) or m.group(2)) + "[i]")
    return items or None


def given_values(name, function):
    """The values a local is given (its initializer and every plain assignment) as a written-out
    list, or None when it is changed otherwise (`+=`, `++`, by reference)."""
    n = re.escape(name)
    body = sample_reach.blank_strings(function.body)
    if re.search(r"%s\s*(?:[-+*/|&^%%]=|\+\+|--)|(?:\+\+|--)\s*%s\b|&\s*%s\b" % (n, n, n), body):
        return None
    d = re.search(r"\b(?:const\s+)?(?:auto|u?int\d+_t|int|unsigned)\s+%s\s*(?:=\s*([^;]+)|\{([^}]*)\})?;" % n, function.body)
    values = [(d.group(1) or d.group(2) or "0").strip()] if d else []
    values += [m.group(1).strip() for m in re.finditer(r"(?<![=!<>\w.])%s\s*=(?!=)\s*([^;]+);" % n, function.body[d.end() if d else 0:])]
    if not values or any("{" in v or "}" in v or "," in v for v in values):
        return None
    return "{" + ", ".join(values) + "}"


def member_table(name, function):
    """The member a local names when it is a reference to one (`const auto& entries =
    Enhance()->priceEntryIds;`), or None."""
    m = re.search(r"\bconst\s+auto\s*&\s*%s\s*=\s*[\w:()]*(?:->|\.)(\w+)\s*;" % re.escape(name), function.body)
    return m.group(1) if m else None


def within_condition(sources, choice, value, function):
    """The values of a choice's first value under the range of its condition (`q >= 1 && q <= 5 ?
    106 + q : 0` gives 107 to 111), or None when the condition names no range of what it adds."""
    condition = sample_reach.blank_strings(choice)[:choice.find("?")]
    v = re.sub(r"^static_cast<[^>]*>\((.*)\)$", r"\1", value.strip()).strip()
    m = re.fullmatch(r"([\w:]+)\s*\+\s*([\w:]+)", v)
    if not m:
        return None
    for name, other in ((m.group(1), m.group(2)), (m.group(2), m.group(1))):
        constant = sources.resolve(other, function.path)
        n = re.escape(name)
        bounds = re.fullmatch(r"\s*\(?\s*%s\s*>=\s*([\w:]+)\s*&&\s*%s\s*<=\s*([\w:]+)\s*\)?\s*" % (n, n), condition)
        if constant is None or not bounds:
            continue
        low, high = sources.resolve(bounds.group(1), function.path), sources.resolve(bounds.group(2), function.path)
        if low is not None and high is not None:
            return {constant + k for k in range(low, high + 1)}
    return None


def place_of(text, function):
    """Where a site's text stands in its function's body, or None."""
    at = function.body.find(text.split("(")[0]) if text else -1
    return at if at >= 0 else None


def expand(sources, expression, function, depth=0, at=None):
    """The ids an expression the plain reading cannot tell stands for: the elements of a table of ids
    it indexes (`kIds[i]`), what a function it calls returns (`return 136;`), both values of a choice,
    what a local array is filled with, a constant plus a bounded parameter. None when it stands for
    none of these."""
    e = re.sub(r"^static_cast<[^>]*>\((.*)\)$", r"\1", expression.strip()).strip()
    e = re.sub(r"^u?int\d+_t\((.*)\)$", r"\1", e).strip()
    if depth > 6:
        return None
    filled = filled_array(e, function)
    if filled is not None:
        out = set()
        for item in filled:
            inner = expand(sources, item, function, depth + 1, at)
            if inner is None:
                return None
            out |= inner
        return out
    local = local_value(e, function)
    if local == "?":
        # Given several values: each of them, when every one can be read (`entry = 151;` in one
        # branch, `entry = 150;` in another).
        local = given_values(e, function)
    if local is not None:
        inner = expand(sources, local, function, depth + 1, at)
        # Less what a guard between its declaration and the call turns back (`if (entry == 0) return;`).
        if inner is not None and at is not None:
            excluded, only = sample_reach.guarded_out(sources, function, e, at)
            inner = {v for v in inner if v not in excluded and (only is None or v in only)}
        return inner
    value = sources.resolve(e, function.path)
    if value is not None:
        return {value}
    bounded = sample_reach.bounded_values(sources, function, e, at)
    if bounded is not None:
        return bounded
    # A constant and a number added or taken (`kFirst + 2`).
    m = re.fullmatch(r"(.+?)\s*([+-])\s*(\d+)", e)
    if m and sources.resolve(m.group(1), function.path) is not None:
        base = sources.resolve(m.group(1), function.path)
        return {base + int(m.group(3)) if m.group(2) == "+" else base - int(m.group(3))}
    # A list of ids written out (`Array<uint8_t>::From({a, b})`).
    m = re.fullmatch(r"(?:[\w:<>]*\s*\(\s*)?\{([^{}]*)\}\s*\)?", e)
    if m:
        out = set()
        for item in m.group(1).split(","):
            if item.strip():
                inner = expand(sources, item, function, depth + 1)
                if inner is None:
                    return None
                out |= inner
        return out
    choice = sample_reach.alternatives(e)
    if choice:
        out = set()
        for k, alternative in enumerate(choice):
            # The first value under the range its condition tests (`q >= 1 && q <= 5 ? 106 + q : 0`).
            inner = within_condition(sources, e, alternative, function) if k == 0 else None
            if inner is None:
                inner = expand(sources, alternative, function, depth + 1)
            if inner is None:
                return None
            out |= inner
        return out
    m = re.fullmatch(r"(?:[\w:]*::)?(\w+)\s*\[.*\]", e)
    if m:
        # A local that refers to a member's table (`const auto& entries = Enhance()->priceEntryIds;`).
        name = member_table(m.group(1), function) or m.group(1)
        pattern = r"\b%s\s*(?:\[[^\]]*\])?\s*=?\s*\{([^{}]*)\}" % re.escape(name)
        stem = os.path.splitext(function.path)[0]
        table = None
        for path in [function.path, stem + ".h"] + sorted(sources.includes.get(function.path, ())):
            table = re.search(pattern, sources.files.get(path, ""))
            if table:
                break
        if not table:
            return None
        out = set()
        for item in table.group(1).split(","):
            if item.strip():
                inner = expand(sources, item, function, depth + 1)
                if inner is None:
                    return None
                out |= inner
        return out
    m = re.fullmatch(r"(?:[\w:]*(?:::|->|\.))?(\w+)\s*\(\s*[^()]*\)", e, re.S) or re.fullmatch(r"(?:[\w:]*::)?(\w+)\s*\(.*\)", e, re.S)
    if m:
        out = set()
        for f in sources.functions:
            if f.simple != m.group(1):
                continue
            for r in sample_reach.RETURN.finditer(f.body):
                inner = expand(sources, r.group(1), f, depth + 1)
                if inner is None:
                    return None
                out |= inner
        return out or None
    return None


def priced_kinds(sources, live, call=PRICED_CALL):
    """({action id: [functions]}, [sites not told]) of the calls `call` matches and QueryMany's."""
    asked = collections.defaultdict(list)
    resolved, unresolved = sample_reach.find_sites(sources, live, call, [0], PRICED_FRAMEWORK)
    untold = []
    # A call whose id is a local of its function: the local's value, not a constant of its name.
    by_locals = {}
    for f in live:
        for m in re.finditer(call, sample_reach.blank_strings(f.body)):
            argument = sample_reach.call_arguments(f.body, m.end() - 1)[0]
            if local_value(argument, f) is not None:
                by_locals[id(f)] = True
                ids = expand(sources, argument, f, at=m.start())
                if ids is None:
                    untold.append(sample_reach.Site(f, None, f.body[m.start():m.end()] + argument + ", ...)"))
                for value in ids or ():
                    asked[value].append(f)
    for (value,), functions in resolved.items():
        for f in functions:
            if id(f) not in by_locals:
                asked[value].append(f)
    for site in unresolved:
        if id(site.function) in by_locals and "->" in site.text:
            continue  # read above by its local
        argument = first_argument(site.text)
        ids = expand(sources, argument, site.function, at=place_of(site.text, site.function)) if argument else None
        if ids is None:
            untold.append(site)
        for value in ids or ():
            asked[value].append(site.function)
    for f in live:
        if f.path in PRICED_FRAMEWORK:
            continue
        plain = sample_reach.blank_strings(f.body)
        for m in PRICED_MANY.finditer(plain):
            argument = sample_reach.call_arguments(f.body, m.end() - 1)[0]
            ids = expand(sources, argument, f, at=m.start())
            if ids is None:
                untold.append(sample_reach.Site(f, None, "QueryMany(" + argument + ", ...)"))
            for value in ids or ():
                asked[value].append(f)
    return asked, untold


def sent_kinds(sources, live):
    """priced_kinds, less no action (NO_ACTION) where only a use names it."""
    priced, untold = priced_kinds(sources, live)
    if NO_ACTION in priced and NO_ACTION not in priced_kinds(sources, live, QUERY_CALL)[0]:
        del priced[NO_ACTION]
    return priced, untold


def entry_kinds(sources, live, senders):
    """({entry: [functions]}, [sites not told]) of (15,4): the first 16-bit value each sender writes
    after it begins the request."""
    asked = collections.defaultdict(list)
    untold = []
    for f in sorted(set(senders), key=lambda f: f.name):
        body = f.body
        send = body.find("SendRequest(15, 4")
        begin = body.rfind(BEGIN, 0, send if send >= 0 else len(body))
        m = ENTRY_WRITE.search(body, max(begin, 0))
        if not m or (send >= 0 and m.start() > send):
            untold.append(sample_reach.Site(f, None, "no 16-bit entry written before the send"))
            continue
        argument = sample_reach.call_arguments(body, m.end() - 1)[0]
        ids = expand(sources, argument, f, at=m.start())
        if ids is None:
            untold.append(sample_reach.Site(f, None, body[m.start():m.end()] + argument + ")"))
        for value in ids or ():
            asked[value].append(f)
    return asked, untold


class FrameClient:
    """Frames to and from the server: 0xED 0xB3, u16 length (payload + 6), main, sub, payload."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=5)
        self.buffer = b""

    def send(self, main, sub, payload=b""):
        self.sock.sendall(b"\xed\xb3" + struct.pack("<HBB", len(payload) + 6, main, sub) + payload)

    def frames(self, seconds):
        end = time.time() + seconds
        while time.time() < end:
            ready, _, _ = select.select([self.sock], [], [], max(0.0, end - time.time()))
            if not ready:
                break
            data = self.sock.recv(65536)
            if not data:
                break
            self.buffer += data
            while len(self.buffer) >= 6:
                length = struct.unpack_from("<H", self.buffer, 2)[0]
                if length < 6 or len(self.buffer) < length:
                    break
                frame, self.buffer = self.buffer[:length], self.buffer[length:]
                yield frame[4], frame[5], frame[6:]

    def ask(self, main, sub, payload, answer=None, seconds=3.0):
        """The answer to a request: (main, sub, payload) of its own pair (or of `answer`) or the
        not-modelled refusal."""
        self.send(main, sub, payload)
        for m, s, p in self.frames(seconds):
            if (m, s) == (answer or (main, sub)) or (m, s) == (1, 10):
                return m, s, p
        return None


def text(words):
    units = words.encode("utf-16-le")
    return struct.pack("<H", len(units) // 2) + units


@contextlib.contextmanager
def new_player(server, rules, state, name):
    """The server started in its game mode with `rules` and the state file `state`, logged in as a new
    player of that name: yields (client, made), `made` false when the server made no player. Raises
    RuntimeError when the server does not start; the server is stopped on the way out."""
    process = subprocess.Popen([server, "--port", "0", "--game", rules, "--state", state, "--seconds", "120"],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        port = None
        for line in process.stdout:
            m = re.search(r"listening on 127\.0\.0\.1:(\d+)", line)
            if m:
                port = int(m.group(1))
                break
        if port is None:
            raise RuntimeError("the server did not start")
        client = FrameClient(port)
        client.ask(1, 80, struct.pack("<iB", 100, 5), (1, 71))
        made = client.ask(1, 72, text(name) + b"\x01\x01", (2, 1)) is not None
        try:
            yield client, made
        finally:
            client.sock.close()
    finally:
        process.kill()
        process.wait()


def not_taken(server, rules, asks):
    """The asks ({(main, sub, kind): payload}) the server in its game mode refuses as not modelled."""
    refused = set()
    with tempfile.TemporaryDirectory() as folder:
        with new_player(server, rules, os.path.join(folder, "state.db"), "Kinds") as (client, _):
            for (main, sub, kind), payload in sorted(asks.items()):
                answer = client.ask(main, sub, payload)
                if answer is None or answer[:2] == (1, 10):
                    refused.add((main, sub, kind))
    return refused


def failures(root, content, server, rules):
    sources = sample_reach.Sources(root)
    methods, classes = sample_reach.content_methods(content)
    modelled, replies = sample_reach.game_mode_pairs(root)
    live = sample_reach.live_functions(sources, methods, replies, classes)
    requests, _ = sample_reach.requests(sources, live)
    priced, untold = sent_kinds(sources, live)
    entries, untold_entries = entry_kinds(sources, live, requests.get((15, 4), []))
    found = []
    untold_sites = [site for site in untold + untold_entries
                    if site.function.name not in KINDS_FROM_DATA and site.function.simple not in KINDS_FROM_DATA]
    asks = {}
    for action in priced:
        asks[(3, 30, action)] = struct.pack("<BBH", 1, action & 0xFF, 0)
    for entry in entries:
        asks[(15, 4, entry)] = struct.pack("<HB", entry & 0xFFFF, 0)
    found += kind_failures(asks, not_taken(server, rules, asks), priced, entries)
    return found, untold_sites, len(priced), len(entries)


def kind_failures(asks, refused, priced, entries):
    """A kind asked ({(main, sub, kind): payload}) that the server refuses as not modelled (refused),
    unless NOT_YET_TAKEN lists it, and one of NOT_YET_TAKEN that the server takes now."""
    found = []
    for key in sorted(asks):
        main, sub, kind = key
        asked = priced if main == 3 else entries
        who = ", ".join(sorted({f.name for f in asked[kind]})[:3])
        if key in refused and key not in NOT_YET_TAKEN:
            found.append("(%d,%d) kind %d (%s) is taken by no feature of the game mode: the server refuses it as not modelled" % (main, sub, kind, who))
        elif key not in refused and key in NOT_YET_TAKEN:
            found.append("(%d,%d) kind %d (%s) is taken by the game mode now: take it off NOT_YET_TAKEN" % (main, sub, kind, who))
    return found


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    found, untold, priced, entries = failures(*sys.argv[1:5])
    for line in found:
        print(line)
    if found:
        return 1
    print("the game mode takes the %d priced actions and the %d entries of (15,4) the sample's code can ask "
          "(%d not yet, NOT_YET_TAKEN); %d sites ask kinds the reading cannot tell, not checked:" %
          (priced, entries, len(NOT_YET_TAKEN), len(untold)))
    for site in untold:
        print("  %s (%s): %s" % (site.function.name, site.function.path, " ".join(site.text.split())[:120]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
