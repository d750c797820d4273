#!/usr/bin/env python3
"""The long-play benchmark's accounting of a run (Benchmarks/Game/long_play.py): how many passes a
run played and why it stopped short, where its warm-up ends, and the growth after it judged by the
trend of its fitted line (a run's real table of counts, and the same table with a leak planted)."""
import os
import sys
import unittest

# The modules are read where they stand: nothing is written beside them.
sys.dont_write_bytecode = True

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "Benchmarks", "Game"))
import long_play  # noqa: E402


def ends_of(counts, payloads=None, cached=None):
    """Samples where each pass ended, (pass, seconds, MB, engine objects, managed objects, the ring's
    payloads, MB in the block caches), from (MB, engine, managed) per pass starting with the one
    before the first pass."""
    payloads = payloads or [0] * len(counts)
    cached = cached or [0.0] * len(counts)
    return [(after, 100.0 * after, mb, engine, managed, payloads[after], cached[after])
            for after, (mb, engine, managed) in enumerate(counts)]


# A run's counts where each pass ended, from before the first pass to after the thirtieth (a Release
# tree, 30 passes against the game mode): (engine objects, managed objects, the ring's payloads). The
# ring fills by some 57 payloads a pass to pass 16 and then by about one; the engine's objects step up
# where the first energy box is met (pass 13); after that the managed objects less the payloads waver
# by a few objects from pass to pass with no trend.
RUN = [(14001, 57528, 79), (28536, 115301, 138), (28536, 115404, 195), (28536, 115468, 254), (28536, 115536, 315),
       (28536, 115597, 370), (28536, 115653, 425), (28536, 115707, 480), (28536, 115756, 539), (28536, 115821, 594),
       (28536, 115875, 651), (28537, 115971, 716), (28537, 116034, 775), (28680, 116549, 835), (28680, 116610, 893),
       (28680, 116667, 950), (28680, 116728, 1005), (28680, 116730, 1008), (28680, 116721, 1009), (28680, 116731, 1009),
       (28680, 116729, 1010), (28680, 116732, 1012), (28680, 116737, 1013), (28680, 116728, 1014), (28680, 116737, 1015),
       (28680, 116733, 1016), (28680, 116740, 1017), (28680, 116740, 1018), (28680, 116730, 1018), (28680, 116741, 1019),
       (28680, 116739, 1020)]
# Its resident memory as it went: rising with the ring and the first boxes, 277 MB from pass 17 and
# 280 MB from pass 27's battle on (one step).
RUN_MB = [150.0 + 8 * n for n in range(17)] + [277.0] * 10 + [280.0] * 4
# Its plan's passes that first meet a box end at pass 13.
RUN_PLAN = [(n % 2, n in (12, 13), n == 13, False) for n in range(1, 31)]


class PassesPlayed(unittest.TestCase):
    def test_the_reason_when_fewer_passes_ran_than_asked(self):
        five = ends_of([(300.0, 25000, 100000)] * 6)
        cases = [
            # (passes asked, ends, status, walk failure, quit line, killed, reason or None)
            (5, five, 0, None, None, False, None),
            (20, five, 0, None, "600.008 seconds have passed: quitting.", False,
             "5 of 20 passes played: the player quit: 600.008 seconds have passed: quitting."),
            (20, five, -9, None, None, True, "5 of 20 passes played: the player was ended at the run's limit of 8600 seconds"),
            (20, five, 1, "Walk: FAILED p6-battle: wait window 34 within 120 (not shown)", None, False,
             "5 of 20 passes played: Walk: FAILED p6-battle: wait window 34 within 120 (not shown)"),
            (20, five, 139, None, None, False, "5 of 20 passes played: the player ended with status 139"),
            (20, five, 0, None, None, False, "5 of 20 passes played: the player ended before the walk's end"),
            (3, [], 1, None, None, False, "0 of 3 passes played: the player ended with status 1"),
            # Every pass played, yet the player did not end well.
            (5, five, 1, None, None, False, "5 of 5 passes played: the player ended with status 1"),
        ]
        for passes, ends, status, failed, quit_line, killed, reason in cases:
            with self.subTest(passes=passes, status=status, failed=failed, quit_line=quit_line):
                self.assertEqual(long_play.shortfall(passes, ends, status, failed, quit_line, killed), reason)

    def test_the_quit_time_covers_the_passes(self):
        # The player's quit time is the run's limit, which grows with the passes asked.
        self.assertGreater(long_play.run_limit(30), 30 * 100)
        self.assertEqual(long_play.run_limit(20) - long_play.run_limit(19), 400)
        self.assertTrue(long_play.QUIT_LINE.match("600.008 seconds have passed: quitting."))
        self.assertFalse(long_play.QUIT_LINE.match("Walk: p2-main: wait frames 600"))


WARM = long_play.WARM_UP


class GrowthAfterTheWarmUp(unittest.TestCase):
    def growth(self, counts, payloads=None):
        return {name: (round(growth, 6), round(slope, 6), change, over)
                for name, growth, slope, change, over in long_play.growth_after_warm_up(ends_of(counts, payloads))}

    def test_a_steady_small_leak_shows(self):
        # Three managed objects a pass: far under 5% of a hundred thousand, yet growth.
        counts = [(300.0, 25000, 100000)] + [(310.0, 25943, 103977 + 3 * n) for n in range(1, 31)]
        found = self.growth(counts)
        self.assertEqual(found["managed objects"], (3.0 * (30 - WARM), 3.0, 3 * (30 - WARM), True))
        self.assertEqual(found["engine objects"], (0.0, 0.0, 0, False))
        self.assertEqual(found["resident MB"], (0.0, 0.0, 0.0, False))

    def test_a_runs_table_is_flat_after_its_warm_up_and_a_planted_leak_is_not(self):
        ends = ends_of([(mb, engine, managed) for mb, (engine, managed, _) in zip(RUN_MB, RUN)], [p for _, _, p in RUN])
        # The warm-up lasts to where the ring settled (pass 17 added 3 payloads), after the first boxes (13).
        self.assertEqual(long_play.warm_up_passes(RUN_PLAN), 13)
        self.assertEqual(long_play.ring_settled(ends), 17)
        self.assertEqual(long_play.warm_up_end(RUN_PLAN, ends), 17)
        found = {name: (slope, over) for name, _, slope, _, over in long_play.growth_after_warm_up(ends, 17)}
        for name in ("resident MB", "engine objects", "managed objects"):
            self.assertFalse(found[name][1], (name, found[name]))
        self.assertLess(abs(found["managed objects"][0]), 0.25)

        def planted(at, per_pass):
            return [tuple(v + per_pass * e[0] if i == at else v for i, v in enumerate(e)) for e in ends]
        # One managed object a pass, one engine object a pass, a third of a MB a pass: each is growth.
        for what, at, per_pass in (("managed objects", 4, 1), ("engine objects", 3, 1), ("resident MB", 2, 0.3)):
            with self.subTest(planted=what):
                leaking = planted(at, per_pass)
                self.assertEqual(long_play.warm_up_end(RUN_PLAN, leaking), 17)
                found = {name: (slope, over) for name, _, slope, _, over in long_play.growth_after_warm_up(leaking, 17)}
                self.assertTrue(found[what][1], (what, found[what]))
                self.assertGreater(found[what][0], per_pass / 2)
                for other in set(found) - {what}:
                    self.assertFalse(found[other][1], (other, found[other]))

    def test_the_warm_up_waits_for_the_ring_to_settle(self):
        filling = [(1024 if n > 20 else 79 + 45 * n) for n in range(31)]
        ends = ends_of([(300.0, 1, 1)] * 31, filling)
        self.assertEqual(long_play.ring_settled(ends), 21)
        self.assertEqual(long_play.warm_up_end(RUN_PLAN, ends), 21)
        # A ring still filling at the last pass: no warm-up end, nothing judged.
        self.assertIsNone(long_play.ring_settled(ends[:20]))
        self.assertIsNone(long_play.warm_up_end(RUN_PLAN, ends[:20]))
        # A ring that fills its slots within a pass has settled there.
        self.assertEqual(long_play.ring_settled(ends_of([(300.0, 1, 1)] * 3, [0, 1020, 1024])), 1)

    def test_what_the_warm_up_adds_and_noise_do_not_count(self):
        # The warm-up's passes add objects and memory; after them the counts only waver.
        counts = [(300.0, 25000, 100000)] + [(300.0 + 10 * n, 25900 + n, 103000 + 100 * n) for n in range(1, WARM + 1)]
        last = counts[-1]
        counts += [(last[0] + (0.5 if n % 2 else 0.0), last[1], last[2] + (2 if n % 2 else 0)) for n in range(1, 31 - WARM)]
        self.assertEqual(len(counts), 31)
        found = self.growth(counts)
        for name in ("resident MB", "engine objects", "managed objects"):
            self.assertFalse(found[name][3], (name, found[name]))
        self.assertLess(abs(found["managed objects"][0]), 1.0)

    def test_the_message_rings_payloads_are_not_growth(self):
        # The ring's slots fill with the payloads they keep, 48 a pass, up to its 1,024 slots; the
        # objects besides them stay. A leak beside the filling ring still shows.
        payloads = [min(1024, 300 + 48 * n) for n in range(31)]
        steady = [(300.0, 25943, 100000 + p) for p in payloads]
        self.assertFalse(self.growth(steady, payloads)["managed objects"][3])
        leaking = [(300.0, 25943, 100000 + p + n) for n, p in enumerate(payloads)]
        self.assertEqual(self.growth(leaking, payloads)["managed objects"][:2], (30.0 - WARM, 1.0))

    def test_the_walks_count_line(self):
        line = ("Walk: p3-main: count objects (25939 engine objects, 103961 managed objects, 512 of them the message ring's payloads;"
                " 4096 KB kept in the allocators' block caches)")
        self.assertEqual(long_play.COUNTED.match(line).groups(), ("p3-main", "3", "25939", "103961", "512", "4096"))
        self.assertEqual(long_play.COUNTED.match(line.replace("p3-main", "end")).group(2), None)
        # A count written before the caches were counted.
        older = "Walk: p3-main: count objects (25939 engine objects, 103961 managed objects, 512 of them the message ring's payloads)"
        self.assertEqual(long_play.COUNTED.match(older).groups(), ("p3-main", "3", "25939", "103961", "512", None))

    def test_memory_may_trend_up_to_its_limit_a_pass(self):
        for per_pass, over in ((0.2, False), (0.3, True)):
            with self.subTest(per_pass=per_pass):
                counts = [(300.0, 1, 1)] * (WARM + 1) + [(300.0 + per_pass * n, 1, 1) for n in range(1, 31 - WARM)]
                self.assertEqual(self.growth(counts)["resident MB"][3], over)

    def test_one_step_of_memory_or_what_the_block_caches_keep_is_not_a_trend(self):
        # One pass's step (a heap that grew once) and the caches filling with freed blocks up to their
        # bound; memory that keeps growing besides the caches still shows.
        step = [(300.0 if n < 27 else 303.0, 1, 1) for n in range(31)]
        self.assertEqual(self.growth(step)["resident MB"][1:], (0.0, 3.0, False))
        cached = [min(32.0, 1.5 * n) for n in range(31)]
        caching = [(300.0 + c, 1, 1) for c in cached]
        found = {name: over for name, _, _, _, over in long_play.growth_after_warm_up(ends_of(caching, cached=cached))}
        self.assertFalse(found["resident MB"])
        growing = [(300.0 + c + 0.5 * n, 1, 1) for n, c in enumerate(cached)]
        found = {name: over for name, _, _, _, over in long_play.growth_after_warm_up(ends_of(growing, cached=cached))}
        self.assertTrue(found["resident MB"])

    def test_no_judgement_with_too_few_passes_after_the_warm_up(self):
        self.assertEqual(long_play.growth_after_warm_up(ends_of([(300.0 + n, n, n) for n in range(WARM + 1)])), [])
        self.assertEqual(long_play.growth_after_warm_up(ends_of([(300.0 + n, n, n) for n in range(WARM + long_play.MIN_JUDGED)])), [])
        self.assertEqual(len(long_play.growth_after_warm_up(ends_of([(300.0 + n, n, n) for n in range(WARM + long_play.MIN_JUDGED + 1)]))), 3)
        self.assertEqual(long_play.fitted_growth([(2, 5.0)]), (0.0, 0.0))


class TheDaysPlay(unittest.TestCase):
    """What each pass meets in a day's play, read from the content's stages and the game mode's rules:
    the stage it fights, the day's attempts spent, too little energy; and the lines each pass plays."""

    def plan(self, purchases):
        import tempfile
        with tempfile.TemporaryDirectory() as folder:
            campaign = os.path.join(folder, "campaign.json")
            with open(campaign, "w") as f:
                f.write('// the stages\n[{"tables": {"StageRow": [{"id": %d, "value5": 5, "value8": 41, "value11": 2}, {"id": %d, '
                        '"value5": 5, "value8": 42, "value11": 3}, {"id": 7, "value11": 9}]}},\n {"tables": {"RewardGroupRow": '
                        '[{"id": 41, "entries": [{"itemId": 6, "amount": 100}, {"itemId": 3, "amount": 9}]}, {"id": 42, "entries": '
                        '[{"itemId": 6, "amount": 60}]}], "LevelRow": [{"level": 1, "threshold1": 300}, {"level": 2, "threshold1": 300},'
                        ' {"level": 3, "threshold1": 400}]}}]\n' % long_play.FOUGHT_STAGES)
            rules = os.path.join(folder, "rules.json")
            with open(rules, "w") as f:
                f.write('{"energy": {"purchasesPerDay": %d, "purchaseGain": 20}, // a day\n "campaign": {"resetsPerDay": 1},'
                        ' "newPlayer": {"purses": {"1": 100, "45": 10}, "roles": [{"index": 0, "level": 1, "exp": 20}]}}\n' % purchases)
            return long_play.DayPlan(campaign, rules, campaign)

    def test_the_passes_take_the_stages_in_turn_until_the_days_attempts_or_energy_run_out(self):
        # Stages of 2 and 3 attempts, 5 energy a fight, 10 to start with, 20 a purchase, a reset a day;
        # 100 and 60 of the lord's experience a win, from 20 of 300 at level 1, then 300 and 400.
        no, yes = False, True
        for purchases, most, why, expected in (
                (1, 6, "energy purchases",
                 [(0, no, no, no), (1, no, no, no), (0, no, yes, no), (1, no, no, yes), (0, yes, no, no), (1, no, no, no)]),
                (5, 8, "attempts",
                 [(0, no, no, no), (1, no, no, no), (0, no, yes, no), (1, no, no, yes), (0, yes, no, no), (1, no, no, no),
                  (0, no, yes, yes), (1, yes, no, no)])):
            with self.subTest(purchases=purchases):
                day = self.plan(purchases)
                self.assertEqual(day.passes(most), expected)
                self.assertEqual(day.most_passes(), most)
                with self.assertRaisesRegex(ValueError, "pass %d: .*%s" % (most + 1, why)):
                    day.passes(most + 1)

    def test_the_first_boxes_are_part_of_the_warm_up(self):
        # Each first box's one-time load is not judged as growth; a run too short for them keeps the
        # warm-up's own passes.
        plan = [(int(n % 2 == 0), n in (11, 12, 21, 22), n in (11, 21), n in (13, 27)) for n in range(1, 31)]
        self.assertEqual(long_play.warm_up_passes(plan), 13)
        self.assertEqual(long_play.warm_up_passes(plan[:14]), long_play.WARM_UP)
        self.assertEqual(long_play.warm_up_passes([(n % 2, False, False, False) for n in range(30)]), long_play.WARM_UP)
        counts = [(300.0, 1, 1)] * 12 + [(300.0, 1, 21)] * 19
        grown = {name: over for name, _, _, _, over in long_play.growth_after_warm_up(ends_of(counts), 12)}
        self.assertFalse(grown["managed objects"])
        # A box that keeps what it loaded each time it is met (passes 11, 12, 21 and 22) is a trend.
        counts = [(300.0, 1, 1 + 20 * sum(n >= b for b in (11, 12, 21, 22))) for n in range(31)]
        grown = {name: over for name, _, _, _, over in long_play.growth_after_warm_up(ends_of(counts), long_play.WARM_UP)}
        self.assertTrue(grown["managed objects"])

    def test_the_passes_lines(self):
        steps = lambda walk: dict(long_play.steps_of(walk))  # noqa: E731
        plan = self.plan(5).passes(8)
        benchmark = steps(long_play.long_walk(plan))
        for number, (stage, spent, low, up) in enumerate(plan, 1):
            battle = "\n".join(benchmark["p%d-battle" % number])
            with self.subTest(number=number):
                self.assertEqual("PreviousStage" in battle, stage == 0)
                self.assertEqual("wait reply 6 8" in battle, spent)
                self.assertEqual("wait reply 3 31" in battle, low)
                self.assertEqual("tap 10/Continue" in battle, up)
                self.assertEqual("AutoButton" in battle, number == 1)
                self.assertNotIn("SkipButton", battle)
                self.assertIn("wait text 11/TurnText", battle)
                self.assertIn("wait frames 600", "\n".join(benchmark["p%d-main" % number]))
                # The energy is bought before the reset is asked for, as the game asks.
                if spent and low:
                    self.assertLess(battle.index("wait reply 3 31"), battle.index("wait reply 6 7"))
        check = steps(long_play.long_walk(plan, check=True))
        self.assertEqual(sorted(n for n in check if n.startswith("p1-")), ["p1-battle", "p1-main"])
        for number, (stage, spent, low, up) in enumerate(plan, 1):
            battle = "\n".join(check["p%d-battle" % number])
            with self.subTest(check=number):
                self.assertEqual("SkipButton" in battle, not (spent or low))
                self.assertEqual("wait text 11/TurnText" in battle, spent or low)
                self.assertEqual("AutoButton" in battle, number == 3)
                self.assertNotIn("wait frames 600", "\n".join(check["p%d-main" % number]))


if __name__ == "__main__":
    unittest.main()
