#!/usr/bin/env python3
"""The sprite check (check_sample_sprites.py) over small sources and an atlas written for it: a name a
live window asks for that the atlas lacks fails, through a constant, a table of them, a lambda or a
name maker; a child's name beside a setter, a family with a member, a family the rows fill and the
names of code that never runs pass; a family without a member and a row's member missing fail; a
sprite the atlas draws but does not list fails."""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_sample_sprites  # noqa: E402
import sample_reach  # noqa: E402
import check_report  # noqa: E402

SOURCE = r'''
#include "Game/Cells.h"
namespace Game
{
constexpr const char16_t* kBadgeSprite = u"badge_new";
constexpr const char* kKindFrames[2] = {"kind_a", "kind_b"};
constexpr const char16_t* kIconFormat = u"icon_{0}";
constexpr const char* kGlowPrefix = "glow_";
constexpr const char* kFrameSprite = "frame_plain";
constexpr const char* kEquipFormat = "item_{0:D5}";

void Cells::OnShow()
{
    badge->set_sprite(NamedSprite(String::New(kBadgeSprite)));
    SetSprite(ChildComponent<Image>(button, "Icon"), NamedSprite("tick_on"));
    frame->set_sprite(NamedSprite(kKindFrames[kind]));
    icon->set_sprite(SpriteNamed(String::Format(kIconFormat, row.iconNumber)));
    glow->SetSpritePrefix(String::New(kGlowPrefix));
    const auto frameOf = [&](const char* name) { back->set_sprite(NamedSprite(name)); };
    frameOf(kFrameSprite);
    slot->set_sprite(SpriteNamed(String::Format(kEquipFormat, row.id)));
    portrait->set_sprite(NamedSprite(GameUtil::GetPortraitName(kind)));
}

Ref<String> GameUtil::GetPortraitName(int kind) { return String::New("portrait_" + std::to_string(kind)); }

void Unused::Refresh() { icon->set_sprite(NamedSprite("never_shown")); }
}
'''

ATLAS = {"objects": [
    {"make": "ui-sprite", "with": {"name": n}} for n in ("badge_new", "tick_on", "kind_a", "kind_b", "icon_7", "glow_1",
                                                         "frame_plain", "portrait_1", "item_00501", "item_00502", "loose")] +
    [{"SpriteAtlasAsset": {"sprites": ["badge_new", "tick_on", "kind_a", "kind_b", "icon_7", "glow_1", "frame_plain",
                                       "portrait_1", "item_00501", "item_00502"]}}]}
ITEMS = {"tables": {"ItemRow": [{"id": 501, "kind": 101}, {"id": 502, "kind": 110}, {"id": 900, "kind": 30}]}}


def run(root, atlas, items=ITEMS):
    content = os.path.join(root, "Content")
    os.makedirs(content, exist_ok=True)
    for name, doc in (("uiatlas.json", atlas), ("items.json", items)):
        with open(os.path.join(content, name), "w", encoding="utf-8") as f:
            f.write(json.dumps(doc))
    sources = sample_reach.Sources(root)
    live = sample_reach.live_functions(sources, {"OnShow"}, set())
    made, unlisted, unmade = check_sample_sprites.atlas_sprites(content)
    files = {n: sample_reach.read_json(os.path.join(content, n)) for n in os.listdir(content)}
    return check_sample_sprites.sprite_failures(check_sample_sprites.named_sprites(sources, live), made, unlisted, unmade, files)


def without(atlas, name):
    objects = [o for o in atlas["objects"] if o.get("with", {}).get("name") != name and "SpriteAtlasAsset" not in o]
    listed = [n for n in atlas["objects"][-1]["SpriteAtlasAsset"]["sprites"] if n != name]
    return {"objects": objects + [{"SpriteAtlasAsset": {"sprites": listed}}]}


def main():
    root = tempfile.mkdtemp(prefix="sample-sprites-")
    failures = []
    try:
        os.makedirs(os.path.join(root, "Game"))
        with open(os.path.join(root, "Game", "Cells.cpp"), "w", encoding="utf-8") as f:
            f.write(SOURCE)
        whole = without(ATLAS, "loose")
        cases = [
            ("the atlas holds every name", whole, ITEMS, []),
            ("a constant's name missing", without(whole, "badge_new"), ITEMS, ["badge_new"]),
            ("a name given directly missing", without(whole, "tick_on"), ITEMS, ["tick_on"]),
            ("a name of a table of them missing", without(whole, "kind_b"), ITEMS, ["kind_b"]),
            ("a sprite constant used through a lambda missing", without(whole, "frame_plain"), ITEMS, ["frame_plain"]),
            ("a family without a member", without(whole, "icon_7"), ITEMS, ["icon_{0}"]),
            ("a prefix without a member", without(whole, "glow_1"), ITEMS, ["glow_"]),
            ("a name maker's family without a member", without(whole, "portrait_1"), ITEMS, ["portrait_"]),
            ("an item a role wears without its picture", without(whole, "item_00502"), ITEMS, ["item_00502"]),
            ("a new item a role wears", whole, {"tables": {"ItemRow": ITEMS["tables"]["ItemRow"] + [{"id": 7, "kind": 105}]}}, ["item_00007"]),
        ]
        for what, atlas, items, missing in cases:
            got = run(root, atlas, items)
            listed = [line.split()[0] for g in got for line in g.split("\n")[1:]]
            if sorted(listed) != sorted(missing) or (missing and len(got) != 1):
                failures.append("%s: %s" % (what, got or "passes"))
            if any(n in ("Icon", "never_shown") for n in listed):
                failures.append("%s: a child's name or a name of code that never runs counted: %s" % (what, listed))
        got = run(root, ATLAS)
        if not any("loose" in g and "does not list" in g for g in got):
            failures.append("a sprite the atlas draws but does not list: %s" % (got or "passes"))
    finally:
        shutil.rmtree(root)
    return check_report.report(failures, "the sprite check finds the names the code asks for that the atlas lacks")


if __name__ == "__main__":
    sys.exit(main())
