#!/usr/bin/env python3
"""The reading of check_sample_kinds.py over small sources written for it: a priced action's id from
a table of ids, a choice and a constant plus a number it must find, a local array's elements, a
constant plus a bounded option, a local of a switch's cases, a local given one of several values, a
choice under its condition's range, a local changed in place that it cannot tell, an entry of (15,4); and the failures it reports: a kind the server refuses as not
modelled, and one of NOT_YET_TAKEN that the server takes now.

    sample_kinds_test.py
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_kinds  # noqa: E402
import sample_reach  # noqa: E402

PLANTED = r'''
namespace Game
{
namespace
{
constexpr uint8_t kIds[] = {118, 119};
constexpr uint8_t kFirst = 98;
constexpr uint16_t kEntry = 19;
}

void Win7::UseOne(int index) { Mod3Sub30Ctrl::Instance()->UseSimple(kIds[index], nullptr, 0); }
void Win7::Slot(int slot) { Mod3Sub30Ctrl::Instance()->Use(static_cast<uint8_t>(slot == 1 ? 140 : 141), payload, nullptr, 0); }
void Win7::Option() { Mod3Sub30Ctrl::Instance()->QueryOne(static_cast<uint8_t>(kFirst + 2), nullptr, false, 0); }
void Win7::Pick(int code)
{
    uint8_t entry = 0;
    if (code == 2)
        entry = 151;
    else if (code == 1)
        entry = 150;
    else
        return;
    Mod3Sub30Ctrl::Instance()->UseSimple(entry, nullptr, 0);
}
void Win7::Bump(int code)
{
    uint8_t entry = 152;
    if (code == 2)
        entry += 1;
    Mod3Sub30Ctrl::Instance()->UseSimple(entry, nullptr, 0);
}
void Win7::Grade(uint8_t quality)
{
    const uint8_t entry = quality >= 1 && quality <= 3 ? static_cast<uint8_t>(106 + quality) : 0;
    if (entry == 0)
        return;
    Mod3Sub30Ctrl::Instance()->QueryOne(entry, nullptr, false, 0);
}
void Win7::Prices()
{
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(2);
    (*ids)[0] = kFirst;
    (*ids)[1] = 160;
    Mod3Sub30Ctrl::Instance()->QueryMany(ids, nullptr, false, nullptr);
}
void Win7::Copied()
{
    static constexpr uint8_t kRows[] = {161, 162};
    Ref<Array<uint8_t>> ids = Array<uint8_t>::New(2);
    std::copy(std::begin(kRows), std::end(kRows), ids->Data());
    Mod3Sub30Ctrl::Instance()->QueryMany(ids, nullptr, false, nullptr);
}
void Win7::Speed(int32_t option)
{
    if (option < 1 || option > 2 || !Ready())
        return;
    const uint8_t id = static_cast<uint8_t>(kFirst + option);
    Mod3Sub30Ctrl::Instance()->Use(id, payload, nullptr, 0);
}
void Win7::OnButton(int32_t index)
{
    switch (index)
    {
    case 0: return;
    case 3:
    case 4:
    {
        const uint8_t entry = static_cast<uint8_t>(index - 1);
        Mod3Sub30Ctrl::Instance()->QueryOne(entry, nullptr, false, 0);
        return;
    }
    }
}
void Win7::Claim(uint8_t index)
{
    PacketIO::BeginRequest();
    PacketIO::WriteUInt16(kEntry);
    PacketIO::WriteByte(index);
    NetManager::SendRequest(15, 4, true);
}
} // namespace Game
'''


class KindReading(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        os.makedirs(os.path.join(self.root, "Game", "Win7"))
        with open(os.path.join(self.root, "Game", "Win7", "Win7.cpp"), "w") as f:
            f.write(PLANTED)
        self.sources = sample_reach.Sources(self.root)
        self.live = self.sources.functions

    def tearDown(self):
        shutil.rmtree(self.root)

    def test_finds_the_ids_of_tables_choices_and_sums_and_leaves_a_changed_local(self):
        asked, untold = check_sample_kinds.sent_kinds(self.sources, self.live)
        # Also what a local array is filled with, a constant plus an option its guard bounds, a
        # local of a switch's cases, a local given one of two values (its first, 0, only used: no
        # action is sent), a choice under the range its condition tests, less what a guard turns back.
        self.assertEqual(sorted(asked), [2, 3, 98, 99, 100, 107, 108, 109, 118, 119, 140, 141, 150, 151, 160, 161, 162])
        self.assertEqual([s.function.simple for s in untold], ["Bump"])

    def test_finds_the_entry_of_15_4(self):
        senders = [f for f in self.live if f.simple == "Claim"]
        asked, untold = check_sample_kinds.entry_kinds(self.sources, self.live, senders)
        self.assertEqual(sorted(asked), [19])
        self.assertEqual(untold, [])

    def test_a_kind_refused_as_not_modelled_fails_and_one_taken_leaves_the_list(self):
        asked, _ = check_sample_kinds.priced_kinds(self.sources, self.live)
        asks = {(3, 30, kind): b"" for kind in asked}
        saved = dict(check_sample_kinds.NOT_YET_TAKEN)
        try:
            check_sample_kinds.NOT_YET_TAKEN.clear()
            check_sample_kinds.NOT_YET_TAKEN[(3, 30, 118)] = "planted"
            found = check_sample_kinds.kind_failures(asks, {(3, 30, 140)}, asked, {})
        finally:
            check_sample_kinds.NOT_YET_TAKEN.clear()
            check_sample_kinds.NOT_YET_TAKEN.update(saved)
        self.assertEqual(len(found), 2, found)
        self.assertIn("(3,30) kind 118 (Win7::UseOne) is taken by the game mode now", found[0])
        self.assertIn("(3,30) kind 140 (Win7::Slot) is taken by no feature of the game mode", found[1])


if __name__ == "__main__":
    unittest.main()
