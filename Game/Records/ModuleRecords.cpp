#include "Game/Records/ModuleRecords.h"

#include "Platform/Managed/Exception.h"

#include <vector>

namespace Game
{
using namespace System;

GAME_DEFINE_RECORD(Mod2EntryA, "", "Mod2EntryA", GAME_MOD2_ENTRY_A_FIELDS)
GAME_DEFINE_RECORD(ShortByteEntry, "", "ShortByteEntry", GAME_SHORT_BYTE_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SceneActorRecord, "", "SceneActorRecord", GAME_SCENE_ACTOR_RECORD_FIELDS)
GAME_DEFINE_RECORD(Mod2Timing, "", "Mod2Timing", GAME_MOD2_TIMING_FIELDS)
GAME_DEFINE_RECORD(Mod3Entry, "", "Mod3Entry", GAME_MOD3_ENTRY_FIELDS)
GAME_DEFINE_RECORD(Win12SlotRecord, "", "Win12SlotRecord", GAME_WIN12_SLOT_RECORD_FIELDS)
GAME_DEFINE_RECORD(Win77EntryRecord, "", "Win77EntryRecord", GAME_WIN77_ENTRY_RECORD_FIELDS)
GAME_DEFINE_RECORD(Win77LineRecord, "", "Win77LineRecord", GAME_WIN77_LINE_RECORD_FIELDS)
GAME_DEFINE_RECORD(Win77PanelRecord, "", "Win77PanelRecord", GAME_WIN77_PANEL_RECORD_FIELDS)
GAME_DEFINE_RECORD(Mod3Sub50State, "", "Mod3Sub50State", GAME_MOD3_SUB50_STATE_FIELDS)
GAME_DEFINE_RECORD(Mod4Marker, "", "Mod4Marker", GAME_MOD4_MARKER_FIELDS)
GAME_DEFINE_RECORD(Block48, "", "Block48", GAME_BLOCK48_FIELDS)
GAME_DEFINE_RECORD(ByteTriple, "", "ByteTriple", GAME_BYTE_TRIPLE_FIELDS)
GAME_DEFINE_RECORD(ByteShort, "", "ByteShort", GAME_BYTE_SHORT_FIELDS)
GAME_DEFINE_RECORD(ByteInt, "", "ByteInt", GAME_BYTE_INT_FIELDS)
GAME_DEFINE_RECORD(ByteDouble, "", "ByteDouble", GAME_BYTE_DOUBLE_FIELDS)
GAME_DEFINE_RECORD(ByteDouble2, "", "ByteDouble2", GAME_BYTE_DOUBLE2_FIELDS)
GAME_DEFINE_RECORD(Block512A, "", "Block512A", GAME_BLOCK512_A_FIELDS)
GAME_DEFINE_RECORD(Block512B, "", "Block512B", GAME_BLOCK512_B_FIELDS)
GAME_DEFINE_RECORD(ActionChoice, "", "ActionChoice", GAME_ACTION_CHOICE_FIELDS)
GAME_DEFINE_RECORD(UnitStateBlock, "", "UnitStateBlock", GAME_UNIT_STATE_BLOCK_FIELDS)
GAME_DEFINE_RECORD(StatusParam, "", "StatusParam", GAME_STATUS_PARAM_FIELDS)
GAME_DEFINE_RECORD(BattleSwitches, "", "BattleSwitches", GAME_BATTLE_SWITCHES_FIELDS)
GAME_DEFINE_RECORD(BattleEffectRequest, "", "BattleEffectRequest", GAME_BATTLE_EFFECT_REQUEST_FIELDS)
GAME_DEFINE_RECORD(FormattedEntry, "", "FormattedEntry", GAME_FORMATTED_ENTRY_FIELDS)
GAME_DEFINE_RECORD(U16Bool, "", "U16Bool", GAME_U16_BOOL_FIELDS)
GAME_DEFINE_RECORD(RoleDetailWide, "", "RoleDetailWide", GAME_ROLE_DETAIL_WIDE_FIELDS)
GAME_DEFINE_RECORD(TimedValue, "", "TimedValue", GAME_TIMED_VALUE_FIELDS)
GAME_DEFINE_RECORD(SceneLabel, "", "SceneLabel", GAME_SCENE_LABEL_FIELDS)
GAME_DEFINE_RECORD(EightTexts, "", "EightTexts", GAME_EIGHT_TEXTS_FIELDS)
GAME_DEFINE_RECORD(NamedValue, "", "NamedValue", GAME_NAMED_VALUE_FIELDS)
GAME_DEFINE_RECORD(BoolFlags10, "", "BoolFlags10", GAME_BOOL_FLAGS10_FIELDS)
GAME_DEFINE_RECORD(FixedName17, "", "FixedName17", GAME_FIXED_NAME17_FIELDS)
GAME_DEFINE_RECORD(NameHolder, "", "NameHolder", GAME_NAME_HOLDER_FIELDS)
GAME_DEFINE_RECORD(SmallFlagRecord, "", "SmallFlagRecord", GAME_SMALL_FLAG_RECORD_FIELDS)
GAME_DEFINE_RECORD(IntIntText, "", "IntIntText", GAME_INT_INT_TEXT_FIELDS)
GAME_DEFINE_RECORD(AssetPathPair, "", "AssetPathPair", GAME_ASSET_PATH_PAIR_FIELDS)
GAME_DEFINE_RECORD(MemberRecord, "", "MemberRecord", GAME_MEMBER_RECORD_FIELDS)
GAME_DEFINE_RECORD(MemberBrief, "", "MemberBrief", GAME_MEMBER_BRIEF_FIELDS)
GAME_DEFINE_RECORD(Mod10Record, "", "Mod10Record", GAME_MOD10_RECORD_FIELDS)
GAME_DEFINE_RECORD(Mod10Entry, "", "Mod10Entry", GAME_MOD10_ENTRY_FIELDS)
GAME_DEFINE_RECORD(ChatFlagEntry, "", "ChatFlagEntry", GAME_CHAT_FLAG_ENTRY_FIELDS)
GAME_DEFINE_RECORD(ChatShortPair, "", "ChatShortPair", GAME_CHAT_SHORT_PAIR_FIELDS)
GAME_DEFINE_RECORD(ChatText, "", "ChatText", GAME_CHAT_TEXT_FIELDS)
GAME_DEFINE_RECORD(ChatEntryList, "", "ChatEntryList", GAME_CHAT_ENTRY_LIST_FIELDS)
GAME_DEFINE_RECORD(ChatPairList, "", "ChatPairList", GAME_CHAT_PAIR_LIST_FIELDS)
GAME_DEFINE_RECORD(ChatLine, "", "ChatLine", GAME_CHAT_LINE_FIELDS)
GAME_DEFINE_RECORD(ShortIntPair, "", "ShortIntPair", GAME_SHORT_INT_PAIR_FIELDS)
GAME_DEFINE_RECORD(Win104Ids, "", "Win104Ids", GAME_WIN104_IDS_FIELDS)
GAME_DEFINE_RECORD(Win104Item, "", "Win104Item", GAME_WIN104_ITEM_FIELDS)
GAME_DEFINE_RECORD(Win104Entry, "", "Win104Entry", GAME_WIN104_ENTRY_FIELDS)
GAME_DEFINE_RECORD(Win104Detail, "", "Win104Detail", GAME_WIN104_DETAIL_FIELDS)
GAME_DEFINE_RECORD(Win104DetailEntry, "", "Win104DetailEntry", GAME_WIN104_DETAIL_ENTRY_FIELDS)
GAME_DEFINE_RECORD(Win104Note, "", "Win104Note", GAME_WIN104_NOTE_FIELDS)
GAME_DEFINE_RECORD(Win104NoteEntry, "", "Win104NoteEntry", GAME_WIN104_NOTE_ENTRY_FIELDS)
GAME_DEFINE_RECORD(Mod19Entry, "", "Mod19Entry", GAME_MOD19_ENTRY_FIELDS)
GAME_DEFINE_RECORD(SlotState, "", "SlotState", GAME_SLOT_STATE_FIELDS)
GAME_DEFINE_RECORD(SlotStateRecord, "", "SlotStateRecord", GAME_SLOT_STATE_RECORD_FIELDS)
GAME_DEFINE_RECORD(TripleSlotEntry, "", "TripleSlotEntry", GAME_TRIPLE_SLOT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(IdTextPair, "", "IdTextPair", GAME_ID_TEXT_PAIR_FIELDS)
GAME_DEFINE_RECORD(IdTextPairSet, "", "IdTextPairSet", GAME_ID_TEXT_PAIR_SET_FIELDS)
GAME_DEFINE_RECORD(IdTextRecord, "", "IdTextRecord", GAME_ID_TEXT_RECORD_FIELDS)
GAME_DEFINE_RECORD(ShortTriple, "", "ShortTriple", GAME_SHORT_TRIPLE_FIELDS)
GAME_DEFINE_RECORD(Mod6Sub6Record, "", "Mod6Sub6Record", GAME_MOD6_SUB6_RECORD_FIELDS)
GAME_DEFINE_RECORD(NamedTriples, "", "NamedTriples", GAME_NAMED_TRIPLES_FIELDS)
GAME_DEFINE_RECORD(Mod6Sub6Set, "", "Mod6Sub6Set", GAME_MOD6_SUB6_SET_FIELDS)
GAME_DEFINE_RECORD(DateSlots, "", "DateSlots", GAME_DATE_SLOTS_FIELDS)
GAME_DEFINE_RECORD(Win106Value, "", "Win106Value", GAME_WIN106_VALUE_FIELDS)
GAME_DEFINE_RECORD(Win106Record, "", "Win106Record", GAME_WIN106_RECORD_FIELDS)
GAME_DEFINE_RECORD(Win106RecordEx, "", "Win106RecordEx", GAME_WIN106_RECORD_EX_FIELDS)
GAME_DEFINE_RECORD(SceneTeamInfo, "", "SceneTeamInfo", GAME_SCENE_TEAM_INFO_FIELDS)
GAME_DEFINE_RECORD(SpotRecord, "", "SpotRecord", GAME_SPOT_RECORD_FIELDS)
GAME_DEFINE_RECORD(WrappedEntry, "", "WrappedEntry", GAME_WRAPPED_ENTRY_FIELDS)
GAME_DEFINE_RECORD(PairOfInts, "", "PairOfInts", GAME_PAIR_OF_INTS_FIELDS)
GAME_DEFINE_RECORD(IntShortPair, "", "IntShortPair", GAME_INT_SHORT_PAIR_FIELDS)
GAME_DEFINE_RECORD(ShortPair, "", "ShortPair", GAME_SHORT_PAIR_FIELDS)
GAME_DEFINE_RECORD(BoolPair, "", "BoolPair", GAME_BOOL_PAIR_FIELDS)
GAME_DEFINE_RECORD(IdList31, "", "IdList31", GAME_ID_LIST31_FIELDS)
GAME_DEFINE_RECORD(ByteSix, "", "ByteSix", GAME_BYTE_SIX_FIELDS)
GAME_DEFINE_RECORD(ListGroupRecord, "", "ListGroupRecord", GAME_LIST_GROUP_RECORD_FIELDS)
GAME_DEFINE_RECORD(TextList, "", "TextList", GAME_TEXT_LIST_FIELDS)
GAME_DEFINE_RECORD(IntRange, "", "IntRange", GAME_INT_RANGE_FIELDS)
GAME_DEFINE_RECORD(RangeValues, "", "RangeValues", GAME_RANGE_VALUES_FIELDS)
GAME_DEFINE_RECORD(StoredEffectEntry, "", "StoredEffectEntry", GAME_STORED_EFFECT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(EffectEntry, "", "EffectEntry", GAME_EFFECT_ENTRY_FIELDS)
GAME_DEFINE_RECORD(StoredEffectGroup, "", "StoredEffectGroup", GAME_STORED_EFFECT_GROUP_FIELDS)
GAME_DEFINE_RECORD(EffectGroup, "", "EffectGroup", GAME_EFFECT_GROUP_FIELDS)
GAME_DEFINE_RECORD(StoredMotionRow, "", "StoredMotionRow", GAME_STORED_MOTION_ROW_FIELDS)
GAME_DEFINE_RECORD(MotionRow, "", "MotionRow", GAME_MOTION_ROW_FIELDS)
GAME_DEFINE_RECORD(ModelTiming, "", "ModelTiming", GAME_MODEL_TIMING_FIELDS)
GAME_DEFINE_RECORD(ModelTimingFlags, "", "ModelTimingFlags", GAME_MODEL_TIMING_FLAGS_FIELDS)

Mod2Timing Mod2Timing::FromRow(uint16_t id, uint8_t byte46, uint8_t byte49, int32_t ms16, int32_t ms20)
{
    return Mod2Timing{id, byte46, byte49, static_cast<float>(ms16) / 1000.0f, static_cast<float>(ms20) / 1000.0f};
}

Win12SlotRecord Win12SlotRecord::Create(DateTime now)
{
    Win12SlotRecord w{};
    w.deadline = now;
    return w;
}

BattleSwitches BattleSwitches::Defaults() { return BattleSwitches{0, 1, 1, 0, 1, 1, 1, 1, 1, 0}; }

BattleEffectRequest BattleEffectRequest::Create(int32_t value, uint16_t sceneId)
{
    BattleEffectRequest r{};
    r.Value = value;
    r.SceneId = sceneId;
    return r;
}

void BattleEffectRequest::Reset()
{
    Kind = 0;
    Value = 0;
    Marker = 255;
    SceneId = 0;
    Value12 = 0;
}

SceneLabel SceneLabel::Defaults()
{
    SceneLabel l = NewRecord<SceneLabel>();
    // White, fully opaque.
    l.ColorR = l.ColorG = l.ColorB = l.ColorA = 255;
    l.Value32 = 255;
    l.Value33 = 1;
    return l;
}

Ref<Array<Ref<String>>> EightTexts::ToStringArray() const
{
    Ref<Array<Ref<String>>> a = Array<Ref<String>>::New(8);
    const Ref<String>* texts[] = {&Text0, &Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7};
    for (int32_t i = 0; i < 8; ++i)
        (*a)[i] = *texts[i];
    return a;
}

MemberRecord MemberRecord::Create()
{
    MemberRecord r = NewRecord<MemberRecord>();
    r.Value4 = -1;
    return r;
}

MemberRecord MemberRecord::Empty() { return MemberRecord{}; }

MemberBrief MemberBrief::Create()
{
    MemberBrief r = NewRecord<MemberBrief>();
    r.Value20 = 1;
    return r;
}

void SlotStateRecord::Reset()
{
    Text = String::Empty();
    Value8 = 0;
    Value10 = 0;
    Value12 = 0;
    Value16 = 0;
    if (Slots)
        for (SlotState& s : *Slots)
            s = SlotState{};
}

void SlotStateRecord::CopySlots(const Ref<Array<SlotState>>& source)
{
    if (!Slots)
        return;
    for (int32_t i = 0; i < Slots->GetLength(); ++i)
    {
        if (!source || i >= source->GetLength())
            ThrowIndexOutOfRangeException();
        (*Slots)[i].First = (*source)[i].First;
        (*Slots)[i].Second = (*source)[i].Second;
    }
}

void Mod6Sub6Record::Reset()
{
    Text = String::Empty();
    if (Triples)
        for (ShortTriple& t : *Triples)
            t = ShortTriple{};
    Value16 = 0;
}

void NamedTriples::Reset()
{
    Text = String::Empty();
    if (Triples)
        for (ShortTriple& t : *Triples)
            t = ShortTriple{};
}

void Mod6Sub6Set::Reset()
{
    if (Sets)
        for (NamedTriples& n : *Sets)
            n.Reset();
    Value8 = 0;
}

IdList31 IdList31::Create()
{
    IdList31 l = NewRecord<IdList31>();
    l.Reset();
    return l;
}

void IdList31::Reset()
{
    if (!Ids)
        return;
    for (int32_t i = 0; i < Ids->GetLength(); ++i)
        (*Ids)[i] = i == 0 ? 0 : 2147483647;
}

ByteSix ByteSix::Create() { return ByteSix{255, 255, 255, 255, 255, 255}; }

ListGroupRecord ListGroupRecord::Create(int32_t bytes, int32_t lists, int32_t textLists)
{
    ListGroupRecord r{};
    r.Bytes = Array<ByteSix>::New(bytes);
    for (ByteSix& b : *r.Bytes)
        b = ByteSix::Create();
    r.Lists = Array<IdList31>::New(lists);
    for (IdList31& l : *r.Lists)
        l = IdList31::Create();
    r.TextLists = Array<IdList31>::New(textLists);
    for (IdList31& l : *r.TextLists)
        l = IdList31::Create();
    return r;
}

void ListGroupRecord::Reset()
{
    Value0 = 0;
    Value4 = 0;
    if (Bytes)
        for (ByteSix& b : *Bytes)
            b.Reset();
    if (Lists)
        for (IdList31& l : *Lists)
            l.Reset();
}

Ref<Array<uint32_t>> ListGroupRecord::GetReferencedIds() const
{
    std::vector<uint32_t> ids;
    if (TextLists)
        for (const IdList31& l : *TextLists)
            if (l.Ids)
                for (int32_t id : *l.Ids)
                    ids.push_back(static_cast<uint32_t>(id));
    return ReferencedIds(ids, true);
}

void Win77EntryRecord::Init() { InitRecord(*this); }
void Win77LineRecord::Init() { InitRecord(*this); }
void Win77PanelRecord::Init() { InitRecord(*this); }

TextList TextList::Create()
{
    TextList t = NewRecord<TextList>();
    t.Value0 = 1;
    return t;
}

RangeValues RangeValues::Create()
{
    RangeValues r{};
    r.Range = IntRange::Create();
    return r;
}

EffectEntry EffectEntry::Create(uint16_t value, float delay, float length, uint8_t b16, uint16_t v18, int32_t v24)
{
    return EffectEntry{0, value, delay, length, b16, v18, 255, v24};
}

EffectEntry EffectEntry::FromStored(const StoredEffectEntry& stored)
{
    return EffectEntry{stored.Value0, stored.Value4, static_cast<float>(stored.Delay) / 1000.0f,
                       static_cast<float>(stored.Length) / 1000.0f, stored.Value16, stored.Value18, stored.Value20, 0};
}

EffectGroup EffectGroup::FromStored(const StoredEffectGroup& stored)
{
    EffectGroup g{};
    g.Head0 = stored.Head0;
    g.Head8 = stored.Head8;
    if (stored.Count <= 0)
        return g;
    // A count beyond the stored array is a data error; nothing past the array is read.
    if (!stored.Entries || stored.Entries->GetLength() < stored.Count)
        ThrowArgumentException("The stored count exceeds the stored entries.", "Count");
    g.Entries = Array<EffectEntry>::New(stored.Count);
    for (int32_t i = 0; i < stored.Count; ++i)
        (*g.Entries)[i] = EffectEntry::FromStored((*stored.Entries)[i]);
    return g;
}

MotionRow MotionRow::FromStored(const StoredMotionRow& stored)
{
    const int32_t degrees = stored.Angle / 1000;
    return MotionRow{stored.Value2,
                     stored.Value4,
                     static_cast<float>(stored.Ms8) / 1000.0f,
                     static_cast<float>(stored.Ms12) / 1000.0f,
                     stored.Value16,
                     static_cast<float>(stored.Ms20) / 1000.0f,
                     static_cast<float>(stored.Ms24) / 1000.0f,
                     static_cast<uint16_t>(degrees < 0 ? 0 : degrees > 360 ? 360 : degrees),
                     stored.Value32,
                     stored.Value34};
}
} // namespace Game
