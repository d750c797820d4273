#pragma once
// Small value records of the server modules and the features: module wire records, the records of
// feature windows and controllers, battle unit state and switches, and support records. Their field
// lists are their wire and table order; names of the form ValueN carry the in-memory offset of a
// field whose meaning belongs to the feature that reads it.

#include "Game/Records/PlayerStateRecords.h"
#include "Game/Records/Record.h"
#include "Platform/Managed/DateTime.h"

namespace Game
{
// A module-2 entry (20 bytes).
#define GAME_MOD2_ENTRY_A_FIELDS(F)                                                              \
    F(uint16_t, Value0, Public)                                                                  \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint16_t, Value4, Public)                                                                  \
    F(uint8_t, Value6, Public)                                                                   \
    F(int32_t, Value8, Public)                                                                   \
    F(int32_t, Value12, Public)                                                                  \
    F(int32_t, Value16, Public)
GAME_DECLARE_RECORD(Mod2EntryA, GAME_MOD2_ENTRY_A_FIELDS);

// A u16 with two bytes (4 bytes).
#define GAME_SHORT_BYTE_ENTRY_FIELDS(F)                                                          \
    F(uint16_t, Value0, Public)                                                                  \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)
GAME_DECLARE_RECORD(ShortByteEntry, GAME_SHORT_BYTE_ENTRY_FIELDS);

// One actor of the shared scene (56 bytes): its id, name, position (x, z) and three look ids.
#define GAME_SCENE_ACTOR_RECORD_FIELDS(F)                                                        \
    F(int32_t, Id, Public)                                                                       \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))                                 \
    F(uint8_t, Value16, Public)                                                                  \
    F(float, X, Public)                                                                          \
    F(float, Z, Public)                                                                          \
    F(uint16_t, Value28, Public)                                                                 \
    F(System::Ref<System::Array<uint32_t>>, LookIds, Public | FixedSize(3))                     \
    F(System::Ref<System::String>, Text, Public | FixedSize(16))                                 \
    F(uint8_t, Value48, Public)                                                                  \
    F(uint16_t, Value50, Public)
GAME_DECLARE_RECORD(SceneActorRecord, GAME_SCENE_ACTOR_RECORD_FIELDS);
using Mod2EntryB = SceneActorRecord;

// A module-2 timing in seconds (12 bytes).
#define GAME_MOD2_TIMING_FIELDS(F)                                                               \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(float, Seconds1, Public)                                                                   \
    F(float, Seconds2, Public)
// Also the spawn entry of a scene trigger object: u16 id, initial state, solid flag, x, z.
struct Mod2Timing
{
    GAME_RECORD(Mod2Timing, GAME_MOD2_TIMING_FIELDS)
    // From the five fields of its 56-byte source row: id, bytes 46 and 49, milliseconds at 16 and 20.
    static Mod2Timing FromRow(uint16_t id, uint8_t byte46, uint8_t byte49, int32_t ms16, int32_t ms20);
};
using SceneSpawnEntry = Mod2Timing;

// A module-3 entry (4 bytes).
#define GAME_MOD3_ENTRY_FIELDS(F)                                                                \
    F(uint16_t, Value0, Public)                                                                  \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(Mod3Entry, GAME_MOD3_ENTRY_FIELDS);

// A role slot of window 12: its category (101-105), the role offered (0: an empty slot), the end
// of the offer, the progress handed in and whether a progress update of it came yet; the window's
// model holder and one further value are carried along.
#define GAME_WIN12_SLOT_RECORD_FIELDS(F)                                                         \
    F(uint8_t, category, Public)                                                                 \
    F(uint16_t, roleId, Public)                                                                  \
    F(System::DateTime, deadline, Public)                                                        \
    F(uint16_t, progress, Public)                                                                \
    F(uint8_t, progressSeen, Public)                                                             \
    F(uint64_t, modelHolder, Public)                                                             \
    F(uint64_t, further, Public)
struct Win12SlotRecord
{
    GAME_RECORD(Win12SlotRecord, GAME_WIN12_SLOT_RECORD_FIELDS)
    // Zero values made at the given time (the current server time).
    static Win12SlotRecord Create(System::DateTime now);
};

// The working state of a module-3 feature.
#define GAME_MOD3_SUB50_STATE_FIELDS(F)                                                          \
    F(uint8_t, Value0, Public)                                                                   \
    F(Mod3Entry, Entry, Public)                                                                  \
    F(uint64_t, Work0, Public)                                                                   \
    F(uint64_t, Work1, Public)
struct Mod3Sub50State
{
    GAME_RECORD(Mod3Sub50State, GAME_MOD3_SUB50_STATE_FIELDS)
    // The entry of the row of window 12's entry mode: 0 locked, 1 current, 2 done; its role; the
    // reward of a done entry taken.
    uint8_t GetState() const { return Value0; }
    uint16_t GetRoleId() const { return Entry.Value0; }
    bool IsRewardTaken() const { return Entry.Flag != 0; }
};
using Mod3Sub50Entry = Mod3Sub50State;

// The display data of the controller of windows 77 and 78: an entry kept by its key (also a row of a
// module-15 list model), a line of a panel and the panel with its four lines. Init sets numbers to
// 0, texts to the empty text and makes the panel's lines.
#define GAME_WIN77_ENTRY_RECORD_FIELDS(F)                                                        \
    F(uint16_t, key, Public)                                                                     \
    F(uint16_t, secondId, Public)                                                                \
    F(System::Ref<System::String>, titleText, Public)                                            \
    F(System::Ref<System::String>, bodyText, Public)                                             \
    F(System::Ref<System::String>, extraText, Public)                                            \
    F(uint32_t, value32, Public)                                                                 \
    F(uint16_t, value16, Public)                                                                 \
    F(System::Boolean, flag, Public)                                                             \
    F(int32_t, number, Public)
struct Win77EntryRecord
{
    GAME_RECORD(Win77EntryRecord, GAME_WIN77_ENTRY_RECORD_FIELDS)
    void Init();
};

#define GAME_WIN77_LINE_RECORD_FIELDS(F)                                                         \
    F(uint16_t, lineId, Public)                                                                  \
    F(System::Ref<System::String>, lineText, Public)                                             \
    F(uint16_t, lineValue, Public)                                                               \
    F(int32_t, lineNumber, Public)
struct Win77LineRecord
{
    GAME_RECORD(Win77LineRecord, GAME_WIN77_LINE_RECORD_FIELDS)
    void Init();
};

#define GAME_WIN77_PANEL_RECORD_FIELDS(F)                                                        \
    F(System::Ref<System::String>, panelTitle, Public)                                           \
    F(System::Ref<System::String>, panelText, Public)                                            \
    F(uint16_t, panelId, Public)                                                                 \
    F(System::Boolean, panelFlag, Public)                                                        \
    F(System::Ref<System::Array<Win77LineRecord>>, lines, Public | FixedSize(4))
struct Win77PanelRecord
{
    GAME_RECORD(Win77PanelRecord, GAME_WIN77_PANEL_RECORD_FIELDS)
    void Init();
};

// A module-4 marker (4 bytes; the last byte 255 when new).
#define GAME_MOD4_MARKER_FIELDS(F)                                                               \
    F(uint16_t, Value0, Public)                                                                  \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)
struct Mod4Marker
{
    GAME_RECORD(Mod4Marker, GAME_MOD4_MARKER_FIELDS)
    static Mod4Marker Create() { return Mod4Marker{0, 0, 255}; }
};

// A block of n bytes.
#define GAME_BYTE_BLOCK_FIELDS(n, F) F(System::Ref<System::Array<uint8_t>>, Bytes, Public | FixedSize(n))

// 48 bytes.
#define GAME_BLOCK48_FIELDS(F) GAME_BYTE_BLOCK_FIELDS(48, F)
GAME_DECLARE_RECORD(Block48, GAME_BLOCK48_FIELDS);

// Three bytes.
#define GAME_BYTE_TRIPLE_FIELDS(F)                                                               \
    F(uint8_t, A, Public)                                                                        \
    F(uint8_t, B, Public)                                                                        \
    F(uint8_t, C, Public)
struct ByteTriple
{
    GAME_RECORD(ByteTriple, GAME_BYTE_TRIPLE_FIELDS)
    static ByteTriple Create(uint8_t a, uint8_t b, uint8_t c) { return {a, b, c}; }
};

// A byte A and a value B of another type, made by Create(a, b).
#define GAME_BYTE_AND_FIELDS(BType, F)                                                           \
    F(uint8_t, A, Public)                                                                        \
    F(BType, B, Public)
#define GAME_BYTE_AND_RECORD(StructName, BType, LIST)                                            \
    struct StructName                                                                            \
    {                                                                                            \
        GAME_RECORD(StructName, LIST)                                                            \
        static StructName Create(uint8_t a, BType b) { return {a, b}; }                          \
    }
#define GAME_BYTE_SHORT_FIELDS(F) GAME_BYTE_AND_FIELDS(uint16_t, F)
GAME_BYTE_AND_RECORD(ByteShort, uint16_t, GAME_BYTE_SHORT_FIELDS);
#define GAME_BYTE_INT_FIELDS(F) GAME_BYTE_AND_FIELDS(int32_t, F)
GAME_BYTE_AND_RECORD(ByteInt, int32_t, GAME_BYTE_INT_FIELDS);
#define GAME_BYTE_DOUBLE_FIELDS(F) GAME_BYTE_AND_FIELDS(double, F)
GAME_BYTE_AND_RECORD(ByteDouble, double, GAME_BYTE_DOUBLE_FIELDS);
#define GAME_BYTE_DOUBLE2_FIELDS(F) GAME_BYTE_AND_FIELDS(double, F)
GAME_BYTE_AND_RECORD(ByteDouble2, double, GAME_BYTE_DOUBLE2_FIELDS);

// Two blocks of 512 bytes.
#define GAME_BLOCK512_A_FIELDS(F) GAME_BYTE_BLOCK_FIELDS(512, F)
GAME_DECLARE_RECORD(Block512A, GAME_BLOCK512_A_FIELDS);
#define GAME_BLOCK512_B_FIELDS(F) GAME_BYTE_BLOCK_FIELDS(512, F)
GAME_DECLARE_RECORD(Block512B, GAME_BLOCK512_B_FIELDS);

// An action a battle unit may take (16 bytes).
#define GAME_ACTION_CHOICE_FIELDS(F)                                                             \
    F(uint16_t, ActionId, Public)                                                                \
    F(uint16_t, Value2, Public)                                                                  \
    F(uint16_t, Level, Public)                                                                   \
    F(uint8_t, Value6, Public)                                                                   \
    F(uint8_t, Cooldown, Public)                                                                 \
    F(int32_t, Value8, Public)                                                                   \
    F(int32_t, Value12, Public)
GAME_DECLARE_RECORD(ActionChoice, GAME_ACTION_CHOICE_FIELDS);

// The changing state of a battle unit (80 bytes).
#define GAME_UNIT_STATE_BLOCK_FIELDS(F)                                                          \
    F(int32_t, Hp, Public)                                                                       \
    F(uint16_t, Energy, Public)                                                                  \
    F(uint8_t, Value6, Public)                                                                   \
    F(ActionChoice, Normal, Public)                                                              \
    F(ActionChoice, FullEnergy, Public)                                                          \
    F(ActionChoice, SecondBasic, Public)                                                         \
    F(ActionChoice, Fourth, Public)                                                              \
    F(System::Ref<System::Array<ActionChoice>>, Skills, Public | FixedSize(10))
GAME_DECLARE_RECORD(UnitStateBlock, GAME_UNIT_STATE_BLOCK_FIELDS);

// The value a rule result gives a status (8 bytes).
#define GAME_STATUS_PARAM_FIELDS(F)                                                              \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)
struct StatusParam
{
    GAME_RECORD(StatusParam, GAME_STATUS_PARAM_FIELDS)
    void Clear() { Value0 = 0; Value4 = 0; }
};

// The ten switches of a battle kind.
#define GAME_BATTLE_SWITCHES_FIELDS(F)                                                           \
    F(uint8_t, Switch0, Public)                                                                  \
    F(uint8_t, Switch1, Public)                                                                  \
    F(uint8_t, Switch2, Public)                                                                  \
    F(uint8_t, Switch3, Public)                                                                  \
    F(uint8_t, Switch4, Public)                                                                  \
    F(uint8_t, Switch5, Public)                                                                  \
    F(uint8_t, Switch6, Public)                                                                  \
    F(uint8_t, Switch7, Public)                                                                  \
    F(uint8_t, Switch8, Public)                                                                  \
    F(uint8_t, Switch9, Public)
struct BattleSwitches
{
    GAME_RECORD(BattleSwitches, GAME_BATTLE_SWITCHES_FIELDS)
    static BattleSwitches Defaults();
};

// A battle effect request (16 bytes).
#define GAME_BATTLE_EFFECT_REQUEST_FIELDS(F)                                                     \
    F(uint8_t, Kind, Public)                                                                     \
    F(int32_t, Value, Public)                                                                    \
    F(uint8_t, Marker, Public)                                                                   \
    F(uint16_t, SceneId, Public)                                                                 \
    F(uint16_t, Value12, Public)
struct BattleEffectRequest
{
    GAME_RECORD(BattleEffectRequest, GAME_BATTLE_EFFECT_REQUEST_FIELDS)
    static BattleEffectRequest Create(int32_t value, uint16_t sceneId);
    void Reset();
};

// A formatted text entry of a module-15 window (40 bytes).
#define GAME_FORMATTED_ENTRY_FIELDS(F)                                                           \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint8_t, Arg2, Public)                                                                     \
    F(uint16_t, Value2, Public)                                                                  \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(System::Ref<System::Array<uint32_t>>, Values, Public | FixedSize(2))                       \
    F(uint16_t, Value32, Public)                                                                 \
    F(int32_t, Value36, Public)
GAME_DECLARE_RECORD(FormattedEntry, GAME_FORMATTED_ENTRY_FIELDS);

// A u16 and a flag.
#define GAME_U16_BOOL_FIELDS(F)                                                                  \
    F(uint16_t, Value, Public)                                                                   \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(U16Bool, GAME_U16_BOOL_FIELDS);

// A role detail with wide values (152 bytes).
#define GAME_ROLE_DETAIL_WIDE_FIELDS(F)                                                          \
    F(int32_t, Base0, Public)                                                                    \
    F(int32_t, Base1, Public)                                                                    \
    F(int32_t, Base2, Public)                                                                    \
    F(int32_t, Base3, Public)                                                                    \
    F(int32_t, Base4, Public)                                                                    \
    F(int32_t, Attr0, Public)                                                                    \
    F(int32_t, Attr1, Public)                                                                    \
    F(int32_t, Attr2, Public)                                                                    \
    F(int32_t, Attr3, Public)                                                                    \
    F(int32_t, Attr4, Public)                                                                    \
    F(int32_t, Attr5, Public)                                                                    \
    F(int32_t, Attr6, Public)                                                                    \
    F(int32_t, Attr7, Public)                                                                    \
    F(int32_t, Attr8, Public)                                                                    \
    F(int32_t, Attr9, Public)                                                                    \
    F(int32_t, Attr10, Public)                                                                   \
    F(int32_t, Attr11, Public)                                                                   \
    F(int32_t, Attr12, Public)                                                                   \
    F(int32_t, Attr13, Public)                                                                   \
    F(int32_t, Attr14, Public)                                                                   \
    F(int32_t, Attr15, Public)                                                                   \
    F(int32_t, Attr16, Public)                                                                   \
    F(int32_t, Attr17, Public)                                                                   \
    F(int32_t, Attr18, Public)                                                                   \
    F(int32_t, Attr19, Public)                                                                   \
    F(int32_t, Attr20, Public)                                                                   \
    F(int32_t, Attr21, Public)                                                                   \
    F(int32_t, Attr22, Public)                                                                   \
    F(int32_t, Attr23, Public)                                                                   \
    F(int32_t, Attr24, Public)                                                                   \
    F(uint8_t, Value120, Public)                                                                 \
    F(int32_t, Value124, Public)                                                                 \
    F(System::Ref<System::Array<uint16_t>>, EquipSlots, Public | FixedSize(10))                  \
    F(uint8_t, Value136, Public)                                                                 \
    F(int32_t, Value140, Public)                                                                 \
    F(System::Ref<System::Array<System::Boolean>>, SlotFlags, Public | FixedSize(6))
GAME_DECLARE_RECORD(RoleDetailWide, GAME_ROLE_DETAIL_WIDE_FIELDS);

// A timed value of the actors (12 bytes).
#define GAME_TIMED_VALUE_FIELDS(F)                                                               \
    F(uint16_t, Id, Public)                                                                      \
    F(float, Start, Public)                                                                      \
    F(float, Length, Public)
struct TimedValue
{
    GAME_RECORD(TimedValue, GAME_TIMED_VALUE_FIELDS)
    static TimedValue Create(uint16_t id, float a, float b) { return {id, a, b}; }
};

// A label shown in the scene (40 bytes in memory).
#define GAME_SCENE_LABEL_FIELDS(F)                                                               \
    F(uint16_t, Value0, Public)                                                                  \
    F(float, OffsetX, Public)                                                                    \
    F(float, OffsetY, Public)                                                                    \
    F(uint8_t, ColorR, Public)                                                                   \
    F(uint8_t, ColorG, Public)                                                                   \
    F(uint8_t, ColorB, Public)                                                                   \
    F(uint8_t, ColorA, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::String>, Text2, Public)                                                \
    F(uint8_t, Value32, Public)                                                                  \
    F(uint8_t, Value33, Public)
struct SceneLabel
{
    GAME_RECORD(SceneLabel, GAME_SCENE_LABEL_FIELDS)
    static SceneLabel Defaults();
};

// An id with eight texts.
#define GAME_EIGHT_TEXTS_FIELDS(F)                                                               \
    F(int64_t, Id, Public)                                                                       \
    F(System::Ref<System::String>, Text0, Public)                                                \
    F(System::Ref<System::String>, Text1, Public)                                                \
    F(System::Ref<System::String>, Text2, Public)                                                \
    F(System::Ref<System::String>, Text3, Public)                                                \
    F(System::Ref<System::String>, Text4, Public)                                                \
    F(System::Ref<System::String>, Text5, Public)                                                \
    F(System::Ref<System::String>, Text6, Public)                                                \
    F(System::Ref<System::String>, Text7, Public)
struct EightTexts
{
    GAME_RECORD(EightTexts, GAME_EIGHT_TEXTS_FIELDS)
    System::Ref<System::Array<System::Ref<System::String>>> ToStringArray() const;
};

// A name with five values (32 bytes).
#define GAME_NAMED_VALUE_FIELDS(F)                                                               \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(int32_t, Value8, Public)                                                                   \
    F(int32_t, Value12, Public)                                                                  \
    F(int32_t, Value16, Public)                                                                  \
    F(int32_t, Value20, Public)                                                                  \
    F(int32_t, Value24, Public)
GAME_DECLARE_RECORD(NamedValue, GAME_NAMED_VALUE_FIELDS);

// Ten flags.
#define GAME_BOOL_FLAGS10_FIELDS(F)                                                              \
    F(System::Ref<System::Array<System::Boolean>>, Flags, Public | FixedSize(10))
GAME_DECLARE_RECORD(BoolFlags10, GAME_BOOL_FLAGS10_FIELDS);

// A name of 17 characters in its fixed form.
#define GAME_FIXED_NAME17_FIELDS(F)                                                              \
    F(System::Ref<System::String>, Name, Public | FixedSize(17))
GAME_DECLARE_RECORD(FixedName17, GAME_FIXED_NAME17_FIELDS);

// A name.
#define GAME_NAME_HOLDER_FIELDS(F)                                                               \
    F(System::Ref<System::String>, Name, Public)
GAME_DECLARE_RECORD(NameHolder, GAME_NAME_HOLDER_FIELDS);

// A byte, a u16 and two flags (6 bytes).
#define GAME_SMALL_FLAG_RECORD_FIELDS(F)                                                         \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint16_t, Value2, Public)                                                                  \
    F(System::Boolean, Flag4, Public)                                                            \
    F(System::Boolean, Flag5, Public)
GAME_DECLARE_RECORD(SmallFlagRecord, GAME_SMALL_FLAG_RECORD_FIELDS);

// Two numbers and a text (16 bytes).
#define GAME_INT_INT_TEXT_FIELDS(F)                                                              \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public)
GAME_DECLARE_RECORD(IntIntText, GAME_INT_INT_TEXT_FIELDS);

// Two asset paths (16 bytes).
#define GAME_ASSET_PATH_PAIR_FIELDS(F)                                                           \
    F(System::Ref<System::String>, First, Public)                                                \
    F(System::Ref<System::String>, Second, Public)
GAME_DECLARE_RECORD(AssetPathPair, GAME_ASSET_PATH_PAIR_FIELDS);

// A member of a module-7 group (72 bytes in memory).
#define GAME_MEMBER_RECORD_FIELDS(F)                                                             \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(int64_t, Value16, Public)                                                                  \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(int32_t, Value32, Public)                                                                  \
    F(uint16_t, Value36, Public)                                                                 \
    F(uint16_t, Value38, Public)                                                                 \
    F(int32_t, Value40, Public)                                                                  \
    F(uint8_t, Value44, Public)                                                                  \
    F(uint8_t, Value45, Public)                                                                  \
    F(int64_t, Value48, Public)                                                                  \
    F(System::DateTime, Time, Public)
struct MemberRecord
{
    GAME_RECORD(MemberRecord, GAME_MEMBER_RECORD_FIELDS)
    static MemberRecord Create();
    // Every field zero, the second one too.
    static MemberRecord Empty();
};

// A member in brief (32 bytes).
#define GAME_MEMBER_BRIEF_FIELDS(F)                                                              \
    F(int64_t, Value0, Public)                                                                   \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint16_t, Value20, Public)                                                                 \
    F(uint16_t, Value22, Public)                                                                 \
    F(uint8_t, Value24, Public)                                                                  \
    F(uint8_t, Value25, Public)                                                                  \
    F(uint16_t, Value26, Public)                                                                 \
    F(uint16_t, Value28, Public)                                                                 \
    F(uint16_t, Value30, Public)
struct MemberBrief
{
    GAME_RECORD(MemberBrief, GAME_MEMBER_BRIEF_FIELDS)
    static MemberBrief Create();
};

// A module-10 record (48 bytes).
#define GAME_MOD10_RECORD_FIELDS(F)                                                              \
    F(int64_t, Value0, Public)                                                                   \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(int32_t, Value16, Public)                                                                  \
    F(int32_t, Value20, Public)                                                                  \
    F(int32_t, Value24, Public)                                                                  \
    F(int32_t, Value28, Public)                                                                  \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(uint16_t, Value40, Public)                                                                 \
    F(uint8_t, Value42, Public)                                                                  \
    F(uint8_t, Value43, Public)
GAME_DECLARE_RECORD(Mod10Record, GAME_MOD10_RECORD_FIELDS);

// A module-10 entry (32 bytes).
#define GAME_MOD10_ENTRY_FIELDS(F)                                                               \
    F(int64_t, Value0, Public)                                                                   \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint16_t, Value18, Public)                                                                 \
    F(System::Ref<System::String>, Text, Public)
GAME_DECLARE_RECORD(Mod10Entry, GAME_MOD10_ENTRY_FIELDS);

// A flag entry of the chat history (16 bytes).
#define GAME_CHAT_FLAG_ENTRY_FIELDS(F)                                                           \
    F(uint8_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value10, Public)                                                                 \
    F(uint8_t, Value12, Public)
GAME_DECLARE_RECORD(ChatFlagEntry, GAME_CHAT_FLAG_ENTRY_FIELDS);

// An i32 and a u16 (8 bytes).
#define GAME_CHAT_SHORT_PAIR_FIELDS(F)                                                           \
    F(int32_t, Value0, Public)                                                                   \
    F(uint16_t, Value4, Public)
GAME_DECLARE_RECORD(ChatShortPair, GAME_CHAT_SHORT_PAIR_FIELDS);

// A chat text.
#define GAME_CHAT_TEXT_FIELDS(F)                                                                 \
    F(System::Ref<System::String>, Text, Public)
GAME_DECLARE_RECORD(ChatText, GAME_CHAT_TEXT_FIELDS);

// Thirty chat flag entries.
#define GAME_CHAT_ENTRY_LIST_FIELDS(F)                                                           \
    F(System::Ref<System::Array<ChatFlagEntry>>, Entries, Public | FixedSize(30))
GAME_DECLARE_RECORD(ChatEntryList, GAME_CHAT_ENTRY_LIST_FIELDS);

// Five chat pairs.
#define GAME_CHAT_PAIR_LIST_FIELDS(F)                                                            \
    F(System::Ref<System::Array<ChatShortPair>>, Pairs, Public | FixedSize(5))
GAME_DECLARE_RECORD(ChatPairList, GAME_CHAT_PAIR_LIST_FIELDS);

// A line of the chat history (64 bytes).
#define GAME_CHAT_LINE_FIELDS(F)                                                                 \
    F(int64_t, Value0, Public)                                                                   \
    F(System::Ref<System::String>, Name, Public)                                                 \
    F(uint16_t, Value16, Public)                                                                 \
    F(uint16_t, Value18, Public)                                                                 \
    F(int32_t, Value20, Public)                                                                  \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::String>, Text2, Public)                                                \
    F(System::Ref<System::String>, Text3, Public)                                                \
    F(System::Boolean, Flag, Public)                                                             \
    F(int64_t, Value56, Public)
GAME_DECLARE_RECORD(ChatLine, GAME_CHAT_LINE_FIELDS);

// A u16 and an i32 (8 bytes in memory, 6 on the wire): a mail attachment is item id and count.
#define GAME_SHORT_INT_PAIR_FIELDS(F)                                                            \
    F(uint16_t, Value0, Public)                                                                  \
    F(int32_t, Value4, Public)
GAME_DECLARE_RECORD(ShortIntPair, GAME_SHORT_INT_PAIR_FIELDS);

// Ids of a window-104 item (24 bytes).
#define GAME_WIN104_IDS_FIELDS(F)                                                                \
    F(uint8_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(int32_t, Value8, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, Ids, Public | FixedSize(3))
GAME_DECLARE_RECORD(Win104Ids, GAME_WIN104_IDS_FIELDS);

// A window-104 item (48 bytes).
#define GAME_WIN104_ITEM_FIELDS(F)                                                               \
    F(int32_t, Value0, Public)                                                                   \
    F(Win104Ids, Ids, Public)                                                                    \
    F(int64_t, Value32, Public)                                                                  \
    F(System::Ref<System::String>, Text, Public | FixedSize(16))
GAME_DECLARE_RECORD(Win104Item, GAME_WIN104_ITEM_FIELDS);

// A window-104 entry (72 bytes).
#define GAME_WIN104_ENTRY_FIELDS(F)                                                              \
    F(int64_t, Value0, Public)                                                                   \
    F(Win104Item, Item, Public)                                                                  \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(Win104Entry, GAME_WIN104_ENTRY_FIELDS);

// A window-104 detail (56 bytes).
#define GAME_WIN104_DETAIL_FIELDS(F)                                                             \
    F(uint8_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(int32_t, Value8, Public)                                                                   \
    F(int64_t, Value16, Public)                                                                  \
    F(Win104Ids, Ids, Public)                                                                    \
    F(System::Ref<System::Array<ShortIntPair>>, Pairs, Public | FixedSize(4))
GAME_DECLARE_RECORD(Win104Detail, GAME_WIN104_DETAIL_FIELDS);

// A window-104 detail entry (72 bytes).
#define GAME_WIN104_DETAIL_ENTRY_FIELDS(F)                                                       \
    F(int64_t, Value0, Public)                                                                   \
    F(Win104Detail, Detail, Public)                                                              \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(Win104DetailEntry, GAME_WIN104_DETAIL_ENTRY_FIELDS);

// A window-104 note (40 bytes).
#define GAME_WIN104_NOTE_FIELDS(F)                                                               \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(int64_t, Value8, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public | FixedSize(16))                                 \
    F(System::Ref<System::String>, Text2, Public | FixedSize(50))                                \
    F(System::Ref<System::Array<ShortIntPair>>, Pairs, Public | FixedSize(4))
GAME_DECLARE_RECORD(Win104Note, GAME_WIN104_NOTE_FIELDS);

// A window-104 note entry (56 bytes).
#define GAME_WIN104_NOTE_ENTRY_FIELDS(F)                                                         \
    F(int64_t, Value0, Public)                                                                   \
    F(Win104Note, Note, Public)                                                                  \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(Win104NoteEntry, GAME_WIN104_NOTE_ENTRY_FIELDS);

// A module-19 entry (24 bytes).
#define GAME_MOD19_ENTRY_FIELDS(F)                                                               \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(int32_t, Value8, Public)                                                                   \
    F(int32_t, Value12, Public)                                                                  \
    F(int64_t, Value16, Public)
GAME_DECLARE_RECORD(Mod19Entry, GAME_MOD19_ENTRY_FIELDS);

// Both halves of a slot (4 bytes).
#define GAME_SLOT_STATE_FIELDS(F)                                                                \
    F(uint16_t, First, Public)                                                                   \
    F(uint16_t, Second, Public)
GAME_DECLARE_RECORD(SlotState, GAME_SLOT_STATE_FIELDS);

// A text with five slots (32 bytes).
#define GAME_SLOT_STATE_RECORD_FIELDS(F)                                                         \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(uint16_t, Value8, Public)                                                                  \
    F(uint16_t, Value10, Public)                                                                 \
    F(int32_t, Value12, Public)                                                                  \
    F(int64_t, Value16, Public)                                                                  \
    F(System::Ref<System::Array<SlotState>>, Slots, Public | FixedSize(5))
struct SlotStateRecord
{
    GAME_RECORD(SlotStateRecord, GAME_SLOT_STATE_RECORD_FIELDS)
    void Reset();
    // Copies both halves of each slot from the source (IndexOutOfRangeException when it is shorter).
    void CopySlots(const System::Ref<System::Array<SlotState>>& source);
};

// A window-125 entry (24 bytes).
#define GAME_TRIPLE_SLOT_ENTRY_FIELDS(F)                                                         \
    F(uint8_t, Slot, Public)                                                                     \
    F(uint16_t, Level, Public)                                                                   \
    F(uint16_t, RoleId, Public)                                                                  \
    F(uint8_t, Grade, Public)                                                                    \
    F(uint32_t, Power, Public)                                                                   \
    F(uint32_t, Experience, Public)                                                              \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))
// One slot of the three-slot boards of windows 125 and 130: slot 0-2, the entry's level, role,
// grade 1-4, formation power, experience and name.
GAME_DECLARE_RECORD(TripleSlotEntry, GAME_TRIPLE_SLOT_ENTRY_FIELDS);
using Win125Entry = TripleSlotEntry;
// The opponent of the two three-opponent challenges.
using Win125Opponent = TripleSlotEntry;

// Two numbers and a text (16 bytes).
#define GAME_ID_TEXT_PAIR_FIELDS(F)                                                              \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public)
GAME_DECLARE_RECORD(IdTextPair, GAME_ID_TEXT_PAIR_FIELDS);

// A byte and two id-text pairs.
#define GAME_ID_TEXT_PAIR_SET_FIELDS(F)                                                          \
    F(uint8_t, Value0, Public)                                                                   \
    F(System::Ref<System::Array<IdTextPair>>, Pairs, Public | FixedSize(2))
GAME_DECLARE_RECORD(IdTextPairSet, GAME_ID_TEXT_PAIR_SET_FIELDS);

// Two numbers and a text (16 bytes).
#define GAME_ID_TEXT_RECORD_FIELDS(F)                                                            \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::String>, Text, Public)
GAME_DECLARE_RECORD(IdTextRecord, GAME_ID_TEXT_RECORD_FIELDS);

// Three u16.
#define GAME_SHORT_TRIPLE_FIELDS(F)                                                              \
    F(uint16_t, A, Public)                                                                       \
    F(uint16_t, B, Public)                                                                       \
    F(uint16_t, C, Public)
GAME_DECLARE_RECORD(ShortTriple, GAME_SHORT_TRIPLE_FIELDS);

// A text with six triples (24 bytes).
#define GAME_MOD6_SUB6_RECORD_FIELDS(F)                                                          \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::Array<ShortTriple>>, Triples, Public | FixedSize(6))                   \
    F(int64_t, Value16, Public)
struct Mod6Sub6Record
{
    GAME_RECORD(Mod6Sub6Record, GAME_MOD6_SUB6_RECORD_FIELDS)
    void Reset();
};

// A text with two triples (16 bytes).
#define GAME_NAMED_TRIPLES_FIELDS(F)                                                             \
    F(System::Ref<System::String>, Text, Public)                                                 \
    F(System::Ref<System::Array<ShortTriple>>, Triples, Public | FixedSize(2))
struct NamedTriples
{
    GAME_RECORD(NamedTriples, GAME_NAMED_TRIPLES_FIELDS)
    void Reset();
};

// Three named triples (16 bytes).
#define GAME_MOD6_SUB6_SET_FIELDS(F)                                                             \
    F(System::Ref<System::Array<NamedTriples>>, Sets, Public | FixedSize(3))                     \
    F(int64_t, Value8, Public)
struct Mod6Sub6Set
{
    GAME_RECORD(Mod6Sub6Set, GAME_MOD6_SUB6_SET_FIELDS)
    void Reset();
};

// Four dates with their slots.
#define GAME_DATE_SLOTS_FIELDS(F)                                                                \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint16_t, Value2, Public)                                                                  \
    F(System::DateTime, Date1, Public)                                                           \
    F(System::DateTime, Date2, Public)                                                           \
    F(System::DateTime, Date3, Public)                                                           \
    F(System::DateTime, Date4, Public)                                                           \
    F(int64_t, Value, Public)                                                                    \
    F(System::Ref<System::Array<uint8_t>>, Slots, Public | FixedSize(3))
GAME_DECLARE_RECORD(DateSlots, GAME_DATE_SLOTS_FIELDS);

// A 4-byte value of window 106.
#define GAME_WIN106_VALUE_FIELDS(F)                                                              \
    F(uint16_t, Value0, Public)                                                                  \
    F(uint16_t, Value2, Public)
GAME_DECLARE_RECORD(Win106Value, GAME_WIN106_VALUE_FIELDS);

// A record of window 106 (40 bytes): its owner, the key (records with equal keys replace each
// other), the owner's level and role, a flag, the key's value, the formation power, five values and
// the owner's name (kept with its fill).
#define GAME_WIN106_RECORD_FIELDS(F)                                                             \
    F(uint32_t, PlayerId, Public)                                                                \
    F(uint16_t, Key, Public)                                                                     \
    F(uint16_t, Level, Public)                                                                   \
    F(uint16_t, RoleId, Public)                                                                  \
    F(uint8_t, Flag, Public)                                                                     \
    F(uint32_t, Value, Public)                                                                   \
    F(uint32_t, Power, Public)                                                                   \
    F(System::Ref<System::Array<Win106Value>>, Values, Public | FixedSize(5))                    \
    F(System::Ref<System::String>, Name, Public | FixedSize(16))
struct Win106Record
{
    GAME_RECORD(Win106Record, GAME_WIN106_RECORD_FIELDS)
    // A ranking record by its use: the player (or the id the server gives), the 1-based rank (0:
    // not ranked), level, portrait role (a group's side in a group ranking), appearance, score,
    // second value and five members (role id, a byte, the frame number).
    uint32_t GetId() const { return PlayerId; }
    uint16_t GetRank() const { return Key; }
    uint16_t GetPortrait() const { return RoleId; }
    uint8_t GetAppearance() const { return Flag; }
    uint32_t GetScore() const { return Value; }
    int32_t GetValue2() const { return static_cast<int32_t>(Power); }
};
using RankRecord = Win106Record;
using RankMember = Win106Value;

// A window-106 record with a value (48 bytes).
#define GAME_WIN106_RECORD_EX_FIELDS(F)                                                          \
    F(Win106Record, Record, Public)                                                              \
    F(int64_t, Value40, Public)
GAME_DECLARE_RECORD(Win106RecordEx, GAME_WIN106_RECORD_EX_FIELDS);

// Two numbers and three ids (16 bytes).
#define GAME_SCENE_TEAM_INFO_FIELDS(F)                                                           \
    F(int32_t, TeamId, Public)                                                                   \
    F(uint8_t, Following, Public)                                                                \
    F(System::Ref<System::Array<uint32_t>>, MemberIds, Public | FixedSize(3))
// A team of scene actors (the group record): its id (the group id), whether its members follow the
// leader (1; the group mode) and three actor ids, the leader first.
GAME_DECLARE_RECORD(SceneTeamInfo, GAME_SCENE_TEAM_INFO_FIELDS);
using IdTripleRecord = SceneTeamInfo;

// An object the server places in the scene (12 bytes): its id (0: none), the key of its table row
// and its position.
#define GAME_SPOT_RECORD_FIELDS(F)                                                               \
    F(uint16_t, Id, Public)                                                                      \
    F(uint16_t, RowKey, Public)                                                                  \
    F(float, X, Public)                                                                          \
    F(float, Z, Public)
GAME_DECLARE_RECORD(SpotRecord, GAME_SPOT_RECORD_FIELDS);
using Mod2Record = SpotRecord;

// A walk target with a number and a flag (36 bytes).
#define GAME_WRAPPED_ENTRY_FIELDS(F)                                                             \
    F(int32_t, Value0, Public)                                                                   \
    F(System::Boolean, Flag, Public)                                                             \
    F(WalkTarget, Target, Public)
GAME_DECLARE_RECORD(WrappedEntry, GAME_WRAPPED_ENTRY_FIELDS);

// Two numbers and a flag (12 bytes).
#define GAME_PAIR_OF_INTS_FIELDS(F)                                                              \
    F(int32_t, First, Public)                                                                    \
    F(int32_t, Second, Public)                                                                   \
    F(System::Boolean, Flag, Public)
GAME_DECLARE_RECORD(PairOfInts, GAME_PAIR_OF_INTS_FIELDS);

// An i32 and a u16.
#define GAME_INT_SHORT_PAIR_FIELDS(F)                                                            \
    F(int32_t, Value0, Public)                                                                   \
    F(uint16_t, Value4, Public)
GAME_DECLARE_RECORD(IntShortPair, GAME_INT_SHORT_PAIR_FIELDS);

// Two u16.
#define GAME_SHORT_PAIR_FIELDS(F)                                                                \
    F(uint16_t, First, Public)                                                                   \
    F(uint16_t, Second, Public)
GAME_DECLARE_RECORD(ShortPair, GAME_SHORT_PAIR_FIELDS);

// Two flags.
#define GAME_BOOL_PAIR_FIELDS(F)                                                                 \
    F(System::Boolean, First, Public)                                                            \
    F(System::Boolean, Second, Public)
GAME_DECLARE_RECORD(BoolPair, GAME_BOOL_PAIR_FIELDS);

// Thirty-one ids: entry 0 is 0, unset entries hold 2147483647.
#define GAME_ID_LIST31_FIELDS(F)                                                                 \
    F(System::Ref<System::Array<int32_t>>, Ids, Public | FixedSize(31))
struct IdList31
{
    GAME_RECORD(IdList31, GAME_ID_LIST31_FIELDS)
    static IdList31 Create();
    void Reset();
};

// Six bytes, 255 when unset.
#define GAME_BYTE_SIX_FIELDS(F)                                                                  \
    F(uint8_t, B0, Public)                                                                       \
    F(uint8_t, B1, Public)                                                                       \
    F(uint8_t, B2, Public)                                                                       \
    F(uint8_t, B3, Public)                                                                       \
    F(uint8_t, B4, Public)                                                                       \
    F(uint8_t, B5, Public)
struct ByteSix
{
    GAME_RECORD(ByteSix, GAME_BYTE_SIX_FIELDS)
    static ByteSix Create();
    void Reset() { *this = Create(); }
};

// A list group: bytes and two lists of id lists (32 bytes).
#define GAME_LIST_GROUP_RECORD_FIELDS(F)                                                         \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)                                                                   \
    F(System::Ref<System::Array<ByteSix>>, Bytes, Public)                                        \
    F(System::Ref<System::Array<IdList31>>, Lists, Public)                                       \
    F(System::Ref<System::Array<IdList31>>, TextLists, Public)
struct ListGroupRecord
{
    GAME_RECORD(ListGroupRecord, GAME_LIST_GROUP_RECORD_FIELDS)
    static ListGroupRecord Create(int32_t bytes, int32_t lists, int32_t textLists);
    // The third array is kept as it is.
    void Reset();
    // The text ids of the third array.
    System::Ref<System::Array<uint32_t>> GetReferencedIds() const;
};

// Four bytes with seven text ids (16 bytes).
#define GAME_TEXT_LIST_FIELDS(F)                                                                 \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint8_t, Value1, Public)                                                                   \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint8_t, Value3, Public)                                                                   \
    F(System::Ref<System::Array<uint32_t>>, TextIds, Public | FixedSize(7))
struct TextList
{
    GAME_RECORD(TextList, GAME_TEXT_LIST_FIELDS)
    static TextList Create();
};

// A range of two i32, both 2147483647 when unset.
#define GAME_INT_RANGE_FIELDS(F)                                                                 \
    F(int32_t, Low, Public)                                                                      \
    F(int32_t, High, Public)
struct IntRange
{
    GAME_RECORD(IntRange, GAME_INT_RANGE_FIELDS)
    static IntRange Create() { return IntRange{2147483647, 2147483647}; }
};

// A range with six values (20 bytes).
#define GAME_RANGE_VALUES_FIELDS(F)                                                              \
    F(IntRange, Range, Public)                                                                   \
    F(uint16_t, V0, Public)                                                                      \
    F(uint16_t, V1, Public)                                                                      \
    F(uint16_t, V2, Public)                                                                      \
    F(uint16_t, V3, Public)                                                                      \
    F(uint16_t, V4, Public)                                                                      \
    F(uint16_t, V5, Public)
struct RangeValues
{
    GAME_RECORD(RangeValues, GAME_RANGE_VALUES_FIELDS)
    static RangeValues Create();
};

// A timed-effect entry as stored, in milliseconds (24 bytes).
#define GAME_STORED_EFFECT_ENTRY_FIELDS(F)                                                       \
    F(int32_t, Value0, Public)                                                                   \
    F(uint16_t, Value4, Public)                                                                  \
    F(int32_t, Delay, Public)                                                                    \
    F(int32_t, Length, Public)                                                                   \
    F(uint8_t, Value16, Public)                                                                  \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint8_t, Value20, Public)
GAME_DECLARE_RECORD(StoredEffectEntry, GAME_STORED_EFFECT_ENTRY_FIELDS);

// A timed-effect entry in seconds (28 bytes).
#define GAME_EFFECT_ENTRY_FIELDS(F)                                                              \
    F(int32_t, Value0, Public)                                                                   \
    F(uint16_t, Value4, Public)                                                                  \
    F(float, Delay, Public)                                                                      \
    F(float, Length, Public)                                                                     \
    F(uint8_t, Value16, Public)                                                                  \
    F(uint16_t, Value18, Public)                                                                 \
    F(uint8_t, Value20, Public)                                                                  \
    F(int32_t, Value24, Public)
struct EffectEntry
{
    GAME_RECORD(EffectEntry, GAME_EFFECT_ENTRY_FIELDS)
    static EffectEntry Create(uint16_t value, float delay, float length, uint8_t b16, uint16_t v18, int32_t v24);
    static EffectEntry FromStored(const StoredEffectEntry& stored);
};

// A group of stored effect entries (32 bytes).
#define GAME_STORED_EFFECT_GROUP_FIELDS(F)                                                       \
    F(int64_t, Head0, Public)                                                                    \
    F(int64_t, Head8, Public)                                                                    \
    F(int32_t, Count, Public)                                                                    \
    F(System::Ref<System::Array<StoredEffectEntry>>, Entries, Public | FixedSize(5))
GAME_DECLARE_RECORD(StoredEffectGroup, GAME_STORED_EFFECT_GROUP_FIELDS);

// A group of effect entries (24 bytes).
#define GAME_EFFECT_GROUP_FIELDS(F)                                                              \
    F(int64_t, Head0, Public)                                                                    \
    F(int64_t, Head8, Public)                                                                    \
    F(System::Ref<System::Array<EffectEntry>>, Entries, Public)
struct EffectGroup
{
    GAME_RECORD(EffectGroup, GAME_EFFECT_GROUP_FIELDS)
    // Count entries converted; none (a null array) for a count of 0 or less. ArgumentException
    // when the stored array holds fewer.
    static EffectGroup FromStored(const StoredEffectGroup& stored);
};

// A motion as stored: milliseconds and thousandths of a degree (36 bytes).
#define GAME_STORED_MOTION_ROW_FIELDS(F)                                                         \
    F(uint16_t, Id, Public)                                                                      \
    F(uint8_t, Value2, Public)                                                                   \
    F(uint16_t, Value4, Public)                                                                  \
    F(int32_t, Ms8, Public)                                                                      \
    F(int32_t, Ms12, Public)                                                                     \
    F(uint16_t, Value16, Public)                                                                 \
    F(int32_t, Ms20, Public)                                                                     \
    F(int32_t, Ms24, Public)                                                                     \
    F(int32_t, Angle, Public)                                                                    \
    F(uint8_t, Value32, Public)                                                                  \
    F(uint16_t, Value34, Public)
GAME_DECLARE_RECORD(StoredMotionRow, GAME_STORED_MOTION_ROW_FIELDS);

// A motion in seconds and whole degrees (32 bytes).
#define GAME_MOTION_ROW_FIELDS(F)                                                                \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint16_t, Value2, Public)                                                                  \
    F(float, S4, Public)                                                                         \
    F(float, S8, Public)                                                                         \
    F(uint16_t, Value12, Public)                                                                 \
    F(float, S16, Public)                                                                        \
    F(float, S20, Public)                                                                        \
    F(uint16_t, Angle, Public)                                                                   \
    F(uint8_t, Value26, Public)                                                                  \
    F(uint16_t, Value28, Public)
struct MotionRow
{
    GAME_RECORD(MotionRow, GAME_MOTION_ROW_FIELDS)
    static MotionRow FromStored(const StoredMotionRow& stored);
};

// Two values of a model timing (8 bytes).
#define GAME_MODEL_TIMING_FIELDS(F)                                                              \
    F(int32_t, Value0, Public)                                                                   \
    F(int32_t, Value4, Public)
GAME_DECLARE_RECORD(ModelTiming, GAME_MODEL_TIMING_FIELDS);

// Two flag bytes of a model timing.
#define GAME_MODEL_TIMING_FLAGS_FIELDS(F)                                                        \
    F(uint8_t, Value0, Public)                                                                   \
    F(uint8_t, Value1, Public)
GAME_DECLARE_RECORD(ModelTimingFlags, GAME_MODEL_TIMING_FLAGS_FIELDS);

// In-memory sizes.
static_assert(sizeof(Mod2EntryA) == 20);
static_assert(sizeof(ShortByteEntry) == 4);
static_assert(sizeof(Mod2EntryB) == 56);
static_assert(sizeof(Mod2Timing) == 12);
static_assert(sizeof(Mod3Entry) == 4);
static_assert(sizeof(Mod4Marker) == 4);
static_assert(sizeof(Block48) == 8);
static_assert(sizeof(ByteTriple) == 3);
static_assert(sizeof(ByteShort) == 4);
static_assert(sizeof(ByteInt) == 8);
static_assert(sizeof(ByteDouble) == 16);
static_assert(sizeof(ByteDouble2) == 16);
static_assert(sizeof(Block512A) == 8);
static_assert(sizeof(Block512B) == 8);
static_assert(sizeof(ActionChoice) == 16);
static_assert(sizeof(UnitStateBlock) == 80);
static_assert(sizeof(StatusParam) == 8);
static_assert(sizeof(BattleSwitches) == 10);
static_assert(sizeof(BattleEffectRequest) == 16);
static_assert(sizeof(FormattedEntry) == 40);
static_assert(sizeof(U16Bool) == 4);
static_assert(sizeof(RoleDetailWide) == 152);
static_assert(sizeof(TimedValue) == 12);
static_assert(sizeof(SceneLabel) == 40);
static_assert(sizeof(EightTexts) == 72);
static_assert(sizeof(NamedValue) == 32);
static_assert(sizeof(BoolFlags10) == 8);
static_assert(sizeof(FixedName17) == 8);
static_assert(sizeof(NameHolder) == 8);
static_assert(sizeof(SmallFlagRecord) == 6);
static_assert(sizeof(IntIntText) == 16);
static_assert(sizeof(AssetPathPair) == 16);
static_assert(sizeof(MemberBrief) == 32);
static_assert(sizeof(Mod10Record) == 48);
static_assert(sizeof(Mod10Entry) == 32);
static_assert(sizeof(ChatFlagEntry) == 16);
static_assert(sizeof(ChatShortPair) == 8);
static_assert(sizeof(ChatLine) == 64);
static_assert(sizeof(ShortIntPair) == 8);
static_assert(sizeof(Win104Ids) == 24);
static_assert(sizeof(Win104Item) == 48);
static_assert(sizeof(Win104Entry) == 72);
static_assert(sizeof(Win104Detail) == 56);
static_assert(sizeof(Win104DetailEntry) == 72);
static_assert(sizeof(Win104Note) == 40);
static_assert(sizeof(Win104NoteEntry) == 56);
static_assert(sizeof(Mod19Entry) == 24);
static_assert(sizeof(SlotStateRecord) == 32);
// Four attachments of 6 bytes each (u16 item id, i32 count) end a system mail and a letter.
static_assert(ShortIntPair::PackedSize() == 6);
static_assert(Win104Item::PackedSize() == 4 + 21 + 8 + 32 && Win104Detail::PackedSize() == 1 + 4 + 4 + 8 + 21 + 24);
static_assert(Win104Note::PackedSize() == 4 + 4 + 8 + 32 + 100 + 24);
static_assert(sizeof(Win125Entry) == 24 && TripleSlotEntry::PackedSize() == 1 + 2 + 2 + 1 + 4 + 4 + 32);
static_assert(sizeof(IdTextPair) == 16);
static_assert(sizeof(IdTextRecord) == 16);
static_assert(sizeof(Mod6Sub6Record) == 24);
static_assert(sizeof(NamedTriples) == 16);
static_assert(sizeof(Mod6Sub6Set) == 16);
static_assert(sizeof(Win106Record) == 40 && Win106Record::PackedSize() == 4 + 2 + 2 + 2 + 1 + 4 + 4 + 5 * 4 + 32);
static_assert(sizeof(Win106RecordEx) == 48);
static_assert(sizeof(IdTripleRecord) == 16);
static_assert(sizeof(Mod2Record) == 12);
static_assert(sizeof(WrappedEntry) == 36);
static_assert(sizeof(PairOfInts) == 12);
static_assert(sizeof(IntShortPair) == 8);
static_assert(sizeof(ShortPair) == 4);
static_assert(sizeof(BoolPair) == 2);
static_assert(offsetof(SceneActorRecord, X) == 20 && offsetof(SceneActorRecord, LookIds) == 32 &&
              offsetof(SceneActorRecord, Value50) == 50);
static_assert(offsetof(UnitStateBlock, Normal) == 8 && offsetof(UnitStateBlock, Fourth) == 56 &&
              offsetof(UnitStateBlock, Skills) == 72);
static_assert(offsetof(BattleEffectRequest, Marker) == 8 && offsetof(BattleEffectRequest, SceneId) == 10);
static_assert(offsetof(FormattedEntry, Values) == 24 && offsetof(FormattedEntry, Value36) == 36);
static_assert(offsetof(RoleDetailWide, Value120) == 120 && offsetof(RoleDetailWide, EquipSlots) == 128 &&
              offsetof(RoleDetailWide, SlotFlags) == 144);
static_assert(offsetof(SceneLabel, ColorR) == 12 && offsetof(SceneLabel, Text) == 16 && offsetof(SceneLabel, Value32) == 32);
static_assert(offsetof(ChatLine, Flag) == 48 && offsetof(Win104Entry, Text) == 56);
static_assert(offsetof(WrappedEntry, Target) == 8);
static_assert(sizeof(IdList31) == 8 && sizeof(ByteSix) == 6 && sizeof(ListGroupRecord) == 32 && sizeof(TextList) == 16);
static_assert(sizeof(IntRange) == 8 && sizeof(RangeValues) == 20 && sizeof(StoredEffectEntry) == 24 &&
              sizeof(EffectEntry) == 28 && sizeof(StoredEffectGroup) == 32 && sizeof(EffectGroup) == 24);
static_assert(sizeof(StoredMotionRow) == 36 && sizeof(MotionRow) == 32 && offsetof(MotionRow, Angle) == 24);
} // namespace Game
