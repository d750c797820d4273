// The operations of the records: defaults, resets, conversions and referenced ids.

#include "Game/Data/ConfigTables.h"
#include "Game/Records/FeatureRecords.h"
#include "Game/Records/GameDelegates.h"
#include "Game/Records/SupportRecords.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/Exception.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace System;
using namespace Game;

namespace
{
std::vector<uint32_t> RbIds(const Ref<Array<uint32_t>>& a)
{
    return a ? std::vector<uint32_t>(a->begin(), a->end()) : std::vector<uint32_t>{};
}
} // namespace

TEST(RecordBehaviour, ReferencedIdRules)
{
    EXPECT_FALSE(ReferencedIds({}, false));
    EXPECT_FALSE(ReferencedIds({0, 20000, 1000001}, true)); // all skipped: null, not empty
    EXPECT_EQ(RbIds(ReferencedIds({20001, 0, 1000000, 20001}, true)), (std::vector<uint32_t>{20001, 1000000, 20001}));
    EXPECT_EQ(RbIds(ReferencedIds({0, 5, 0}, false)), (std::vector<uint32_t>{0, 5, 0})); // zeros and duplicates kept

    ListGroupRecord fresh = ListGroupRecord::Create(2, 1, 3);
    EXPECT_FALSE(fresh.GetReferencedIds()); // 0 and 2147483647 are no text ids
    (*(*fresh.TextLists)[2].Ids)[4] = 30001;
    (*(*fresh.TextLists)[0].Ids)[1] = 20500;
    EXPECT_EQ(RbIds(fresh.GetReferencedIds()), (std::vector<uint32_t>{20500, 30001}));
}

TEST(RecordBehaviour, ListGroupsAndIdLists)
{
    IdList31 list = IdList31::Create();
    ASSERT_EQ(list.Ids->GetLength(), 31);
    EXPECT_EQ((*list.Ids)[0], 0);
    EXPECT_EQ((*list.Ids)[30], 2147483647);
    (*list.Ids)[0] = 9;
    (*list.Ids)[7] = 9;
    list.Reset();
    EXPECT_EQ((*list.Ids)[0], 0);
    EXPECT_EQ((*list.Ids)[7], 2147483647);

    ListGroupRecord g = ListGroupRecord::Create(20, 30, 30);
    EXPECT_EQ((*g.Bytes)[19].B5, 255);
    (*g.Bytes)[0].B0 = 1;
    (*(*g.Lists)[3].Ids)[2] = 4;
    (*(*g.TextLists)[3].Ids)[2] = 4;
    g.Value0 = 5;
    g.Reset();
    EXPECT_EQ((*g.Bytes)[0].B0, 255);
    EXPECT_EQ((*(*g.Lists)[3].Ids)[2], 2147483647);
    EXPECT_EQ((*(*g.TextLists)[3].Ids)[2], 4); // the third array is not touched
    EXPECT_EQ(g.Value0, 0);
    EXPECT_EQ(TextList::Create().Value0, 1);
    EXPECT_EQ(TextList::Create().TextIds->GetLength(), 7);
    EXPECT_EQ(RangeValues::Create().Range.High, 2147483647);
}

TEST(RecordBehaviour, StoredConversions)
{
    const struct
    {
        int32_t stored;
        uint16_t degrees;
    } angles[] = {{359999, 359}, {361000, 360}, {-5, 0}, {-1000, 0}, {90500, 90}};
    for (const auto& a : angles)
    {
        StoredMotionRow s{};
        s.Angle = a.stored;
        s.Ms8 = 1500;
        s.Value34 = 7;
        const MotionRow m = MotionRow::FromStored(s);
        EXPECT_EQ(m.Angle, a.degrees) << a.stored;
        EXPECT_FLOAT_EQ(m.S4, 1.5f);
        EXPECT_EQ(m.Value28, 7);
    }

    StoredEffectEntry stored{3, 4, 1500, 250, 6, 7, 8};
    const EffectEntry e = EffectEntry::FromStored(stored);
    EXPECT_FLOAT_EQ(e.Delay, 1.5f);
    EXPECT_FLOAT_EQ(e.Length, 0.25f);
    EXPECT_EQ(e.Value20, 8);
    EXPECT_EQ(e.Value24, 0);
    EXPECT_EQ(EffectEntry::Create(1, 2, 3, 4, 5, 6).Value20, 255);

    StoredEffectGroup group = NewRecord<StoredEffectGroup>();
    group.Head0 = 11;
    EXPECT_FALSE(EffectGroup::FromStored(group).Entries); // count 0: no array
    group.Count = 2;
    (*group.Entries)[1].Delay = 2000;
    const EffectGroup converted = EffectGroup::FromStored(group);
    ASSERT_EQ(converted.Entries->GetLength(), 2);
    EXPECT_FLOAT_EQ((*converted.Entries)[1].Delay, 2.0f);
    EXPECT_EQ(converted.Head0, 11);
    group.Count = 6; // more than the stored array holds
    EXPECT_THROW(EffectGroup::FromStored(group), ManagedException);

    const Mod2Timing t = Mod2Timing::FromRow(4, 1, 2, 2500, 0);
    EXPECT_FLOAT_EQ(t.Seconds1, 2.5f);
    EXPECT_FLOAT_EQ(t.Seconds2, 0.0f);
}

TEST(RecordBehaviour, Defaults)
{
    const Mod4Marker marker = Mod4Marker::Create();
    EXPECT_EQ(marker.Value0, 0);
    EXPECT_EQ(marker.Value3, 255);

    const BattleSwitches s = BattleSwitches::Defaults();
    const uint8_t expected[] = {0, 1, 1, 0, 1, 1, 1, 1, 1, 0};
    EXPECT_EQ(std::memcmp(&s, expected, 10), 0);

    BattleEffectRequest request = BattleEffectRequest::Create(42, 12);
    EXPECT_EQ(request.Marker, 0);
    EXPECT_EQ(request.SceneId, 12);
    request.Reset();
    EXPECT_EQ(request.Marker, 255);
    EXPECT_EQ(request.Value, 0);

    EXPECT_EQ(MemberRecord::Create().Value4, -1);
    EXPECT_EQ(MemberRecord::Empty().Value4, 0);
    EXPECT_EQ(MemberBrief::Create().Value20, 1);
    EXPECT_EQ(MemberBrief::Create().Value18, 0);

    const SceneLabel label = SceneLabel::Defaults();
    EXPECT_EQ(label.Value32, 255);
    EXPECT_EQ(label.Value33, 1);
    EXPECT_EQ(label.Text->ToUtf8(), "");

    const Ref<Array<Ref<String>>> texts = EightTexts{}.ToStringArray();
    ASSERT_EQ(texts->GetLength(), 8);
    for (const Ref<String>& t : *texts)
        EXPECT_FALSE(t);

    const Win12SlotRecord a = Win12SlotRecord::Create(DateTime::FromTicks(100));
    const Win12SlotRecord b = Win12SlotRecord::Create(DateTime::FromTicks(200));
    EXPECT_NE(a.deadline.dateData, b.deadline.dateData);
}

// The window-77 records: their fields in order, texts empty after Init, the panel's four lines made.
TEST(RecordBehaviour, Window77RecordsStartEmpty)
{
    auto names = [](auto& record) {
        std::vector<std::string> out;
        record.VisitFields([&out](const FieldMeta&, const char* name, auto&) { out.push_back(name); });
        return out;
    };
    Win77EntryRecord entry{};
    entry.Init();
    EXPECT_EQ(names(entry), (std::vector<std::string>{"key", "secondId", "titleText", "bodyText", "extraText", "value32",
                                                     "value16", "flag", "number"}));
    EXPECT_EQ(entry.titleText->ToUtf8(), "");
    EXPECT_EQ(entry.extraText->ToUtf8(), "");
    EXPECT_EQ(entry.number, 0);
    Win77LineRecord line{};
    line.Init();
    EXPECT_EQ(names(line), (std::vector<std::string>{"lineId", "lineText", "lineValue", "lineNumber"}));
    EXPECT_EQ(line.lineText->ToUtf8(), "");
    Win77PanelRecord panel{};
    panel.Init();
    EXPECT_EQ(names(panel), (std::vector<std::string>{"panelTitle", "panelText", "panelId", "panelFlag", "lines"}));
    ASSERT_EQ(panel.lines->GetLength(), 4);
    for (const Win77LineRecord& l : *panel.lines)
        EXPECT_EQ(l.lineText->ToUtf8(), "");
    EXPECT_FALSE(panel.panelFlag);
}

TEST(RecordBehaviour, SlotsAndTriples)
{
    SlotStateRecord r = NewRecord<SlotStateRecord>();
    Ref<Array<SlotState>> source = Array<SlotState>::New(5);
    (*source)[4] = SlotState{3, 4};
    r.CopySlots(source);
    EXPECT_EQ((*r.Slots)[4].Second, 4);
    r.Value8 = 9;
    r.Reset();
    EXPECT_EQ((*r.Slots)[4].First, 0);
    EXPECT_EQ(r.Value8, 0);
    EXPECT_THROW(r.CopySlots(Array<SlotState>::New(4)), ManagedException); // a shorter source

    Mod6Sub6Set set = NewRecord<Mod6Sub6Set>();
    Ref<Array<ShortTriple>> keep = (*set.Sets)[2].Triples;
    (*keep)[1].C = 5;
    (*set.Sets)[2].Text = String::New("x");
    set.Value8 = 3;
    set.Reset();
    EXPECT_EQ((*set.Sets)[2].Triples.Get(), keep.Get()); // cleared in place
    EXPECT_EQ((*keep)[1].C, 0);
    EXPECT_EQ((*set.Sets)[2].Text->ToUtf8(), "");
    EXPECT_EQ(set.Value8, 0);
}

TEST(RecordBehaviour, BattleUnitsAndChat)
{
    BattleUnitRecord unit = BattleUnitRecord::Create();
    EXPECT_EQ(unit.Side, 255);
    EXPECT_EQ(unit.Slot, 255);
    EXPECT_FALSE(unit.HasTag());
    EXPECT_EQ(unit.State.Skills->GetLength(), 10);
    unit.Tag = 0xFFFF;
    EXPECT_TRUE(unit.HasTag());
    const BattleUnitRecord copy = unit;
    EXPECT_EQ(copy.State.Skills.Get(), unit.State.Skills.Get()); // a copy shares its arrays

    const struct
    {
        uint8_t received;
        uint8_t stored;
    } channels[] = {{4, 5}, {5, 4}, {1, 1}, {2, 2}, {3, 3}, {6, 6}};
    for (const auto& c : channels)
        EXPECT_EQ(ChatMessage::StoredChannel(c.received), c.stored);

    const ChatMessage m = ChatMessage::Create();
    EXPECT_EQ(m.Sender.Name->ToUtf8(), "");
    EXPECT_EQ(m.AttachedEquip.holder, 255);
    EXPECT_EQ(m.AttachedOwnedEquip.Equip.holder, 255);
    EXPECT_EQ(m.AttachedRole.Equipment->GetLength(), 10);
    EXPECT_EQ(m.AttachedRole.Role.bytes->GetLength(), 29);

    const OwnedEquipRecord owned = OwnedEquipRecord::Create();
    EXPECT_EQ(owned.Equip.bytes->GetLength(), 23);
    EXPECT_EQ(owned.Equip.extraAttrs->GetLength(), 4);
}

TEST(RecordBehaviour, FormattedEntryText)
{
    Ref<ConfigTables::TextTable> table = ConfigTables::TextTable::New();
    table->set_Item(30100, String::New(u"{0} of {1}"));
    table->set_Item(30101, String::New(u"{0} {5}"));
    ConfigTables::SetTextTable(table);

    FormattedEntry e = NewRecord<FormattedEntry>();
    e.Arg2 = 3;
    SetFormattedText(e, 40, 30100, 7, 8);
    EXPECT_EQ(e.Text->ToUtf8(), "40 of 3");
    EXPECT_EQ((*e.Values)[1], 40u);
    EXPECT_EQ(e.Value16, 7);
    EXPECT_EQ(e.Value32, 8);

    // An empty text keeps the previous one; the values are still stored.
    SetFormattedText(e, 41, 39999, 9, 10);
    EXPECT_EQ(e.Text->ToUtf8(), "40 of 3");
    EXPECT_EQ((*e.Values)[1], 41u);
    EXPECT_EQ(e.Value16, 9);
    // A format naming a missing argument keeps the previous text too.
    SetFormattedText(e, 42, 30101, 1, 2);
    EXPECT_EQ(e.Text->ToUtf8(), "40 of 3");
    ConfigTables::SetTextTable(nullptr);
}

TEST(RecordBehaviour, EffectDisplayInfo)
{
    // Other tests of this program may rely on the source found here: put it back however this one ends.
    struct KeptSource {
        std::function<EffectDisplayRow(uint16_t)> found = EffectDisplayInfo::DisplayRowSource();
        ~KeptSource() { EffectDisplayInfo::DisplayRowSource() = found; }
    } kept;
    EffectDisplayInfo::DisplayRowSource() = [](uint16_t id) {
        EffectDisplayRow r = NewRecord<EffectDisplayRow>();
        if (id == 0 || id > 50)
            return EffectDisplayRow{};
        r.id = id;
        r.value2 = static_cast<uint8_t>(id % 3); // appearance byte
        r.value3 = 7;                           // body kind
        r.soundId1 = static_cast<uint16_t>(id + 100);
        return r;
    };

    EffectRow row = NewRecord<EffectRow>();
    row.id = 9;
    row.displayId = 12;
    row.value4 = 3300; // second model number
    row.scalePercent = 150;
    row.value7 = 8;
    row.value11 = 77; // attached effect
    row.value15 = 2;
    const struct
    {
        int32_t durationMs;
        int32_t fadeMs;
        float duration;
        float fade;
    } times[] = {{0, 0, 3.0f, 0.5f}, {-5, -1, 3.0f, 0.5f}, {1, 1, 0.001f, 0.001f}, {2500, 200, 2.5f, 0.2f}};
    for (const auto& t : times)
    {
        row.durationMs = t.durationMs;
        row.fadeMs = t.fadeMs;
        const Ref<EffectDisplayInfo> info = EffectDisplayInfo::FromRow(4, row);
        EXPECT_FLOAT_EQ(info->DurationSeconds, t.duration);
        EXPECT_FLOAT_EQ(info->FadeSeconds, t.fade);
    }
    const Ref<EffectDisplayInfo> fromRow = EffectDisplayInfo::FromRow(4, row);
    EXPECT_FLOAT_EQ(fromRow->Scale, 1.5f);
    EXPECT_EQ(fromRow->DisplayId, 12);
    EXPECT_EQ(fromRow->ModelId, 3300);
    EXPECT_EQ(fromRow->SoundId1, 112);
    EXPECT_EQ(fromRow->Effect.EffectId, 77);
    EXPECT_EQ(fromRow->SourceRowId, 9);
    EXPECT_FLOAT_EQ(fromRow->FloatParam, 8.0f);
    row.scalePercent = 0;
    EXPECT_FLOAT_EQ(EffectDisplayInfo::FromRow(4, row)->Scale, 0.0f);

    RoleRow role = NewRecord<RoleRow>();
    (*role.appearanceIds)[0] = 21;
    (*role.appearanceIds)[1] = 22;
    (*role.appearanceIds)[2] = 23;
    role.value14 = 4400;
    for (int32_t index : {-1, 3, 0})
        EXPECT_EQ(EffectDisplayInfo::FromIdList(1, role, index)->DisplayId, 21) << index;
    EXPECT_EQ(EffectDisplayInfo::FromIdList(1, role, 2)->DisplayId, 23);
    EXPECT_EQ(EffectDisplayInfo::FromIdList(1, role, 2)->ModelId, 4400);
    role.appearanceIds = Array<uint16_t>::New(0); // an empty list: display row 0, no failure
    EXPECT_EQ(EffectDisplayInfo::FromIdList(1, role, 0)->DisplayId, 0);

    const Ref<EffectDisplayInfo> plain = EffectDisplayInfo::FromValues(1, 0, 1);
    EXPECT_EQ(plain->DisplayId, 5);
    EXPECT_EQ(plain->ModelId, 10001);
    EXPECT_EQ(plain->Count, 0);
    const Ref<EffectDisplayInfo> second = EffectDisplayInfo::FromValues(1, 3, 1);
    EXPECT_EQ(second->DisplayId, 6);
    EXPECT_EQ(second->ModelId, 20001);

    Ref<EffectDisplayInfo> reset = EffectDisplayInfo::FromRow(4, row);
    reset->Reset();
    EXPECT_FLOAT_EQ(reset->Scale, 1.0f);
    EXPECT_FLOAT_EQ(reset->DurationSeconds, 0.0f);
    EXPECT_EQ(reset->Visible, 0);
    EXPECT_EQ(EffectDisplayInfo::CreateEmpty()->Name->ToUtf8(), "");

    // The same display row: the same appearance, whatever else differs.
    Ref<EffectDisplayInfo> a = EffectDisplayInfo::FromDisplayRow(1, 5, EffectDisplayInfo::DisplayRowSource()(13));
    Ref<EffectDisplayInfo> b = EffectDisplayInfo::FromDisplayRow(2, 6, EffectDisplayInfo::DisplayRowSource()(13));
    b->Scale = 3;
    b->Name = String::New("x");
    EXPECT_TRUE(a->SameAppearance(b));
    EXPECT_FALSE(a->SameAppearance(EffectDisplayInfo::FromValues(1, 0, 1)));
    EXPECT_THROW(a->SameAppearance(nullptr), ManagedException);
    a->CopyFrom(b);
    EXPECT_EQ(a->ActorId, 2);
    EXPECT_EQ(a->Name->ToUtf8(), "x");
    EXPECT_THROW(a->CopyFrom(nullptr), ManagedException);
}

TEST(RecordBehaviour, CallbackChainsRunOldestFirst)
{
    std::vector<std::pair<int, int32_t>> calls;
    Ref<GameObjectEventHandler> chain;
    for (int k = 1; k <= 3; ++k)
        chain = Delegate::Combine(chain, GameObjectEventHandler::New([&calls, k](GameObjectRef sender, int32_t data) {
                                      EXPECT_FALSE(sender);
                                      calls.emplace_back(k, data);
                                  }));
    chain->Invoke(nullptr, 42);
    EXPECT_EQ(calls, (std::vector<std::pair<int, int32_t>>{{1, 42}, {2, 42}, {3, 42}}));
}

TEST(RecordBehaviour, SupportObjectsStartEmptyAndNamedListsShareTheirList)
{
    const System::Ref<PlayerSideObject> side = PlayerSideObject::Create();
    EXPECT_EQ(side->Value0, 0);
    EXPECT_EQ(side->Ref3.Get(), nullptr);
    const System::Ref<EmptyMarker> marker = EmptyMarker::Create();
    EXPECT_EQ(marker->Value0 + marker->Value1 + marker->Value2, 0);

    NamedValueList list{};
    list.InitDefaults();
    ASSERT_NE(list.Name.Get(), nullptr);
    EXPECT_EQ(list.Name->Length(), 0);
    EXPECT_EQ(list.Values->Count(), 0);
    NamedValueList copy = list;
    copy.Values->Add(NamedValue{});
    EXPECT_EQ(list.Values->Count(), 1); // a copy shares the list

    LinkTextsEx ex{};
    EXPECT_EQ(ex.Base.Text0.Get(), nullptr);
    EXPECT_EQ(ex.Value92, 0);
}
