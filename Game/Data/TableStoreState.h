#pragma once
// The tables of the configuration store, shared by its source files (not for other code).

#include "Game/Data/ConfigTables.h"
#include "Game/Data/RowIndex.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/StoredRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Records/BattleActionRecords.h"
#include "Game/Records/ModuleRecords.h"
#include "Platform/Managed/Exception.h"

#include <map>
#include <unordered_map>

namespace Game
{
template<class K, class V>
using TableOf = System::Ref<System::Dictionary<K, V>>;
template<class K, class V>
using GroupedOf = System::Ref<System::Dictionary<K, System::Ref<System::List<V>>>>;

struct TableStore
{
    bool wideScreen = false;
    float screenWidth = 0, screenHeight = 0, halfScreenWidth = 0, halfScreenHeight = 0, uiScale = 0;
    int32_t clientVariant = 0;

    TableOf<int32_t, EffectSequenceRow> effectSequences;
    TableOf<int32_t, EffectSequenceRow> mapEffectSequences;
    TableOf<uint16_t, MapRow> maps;
    TableOf<uint32_t, MapSettingsRow> mapDetails;
    TableOf<uint16_t, IdBytesRow> homeSpawns;
    TableOf<uint16_t, IdPointsRow> homeObjects;
    TableOf<uint16_t, TimedEffectRow> mapTimedEffects;
    TableOf<int32_t, RandomSequenceRow> byteSequences;
    TableOf<uint16_t, RolePictureRow> waitWindows;
    TableOf<uint16_t, RoleRow> roles;
    TableOf<uint16_t, ItemRow> items;
    TableOf<uint16_t, RewardGroupRow> rewardGroups;
    TableOf<uint16_t, TimedEffectRow> timedEffects;
    std::unordered_map<int32_t, ModelTimingRow> modelTimings;
    TableOf<uint16_t, EffectRow> effects;
    TableOf<uint16_t, BattleActionList> tweens;
    TableOf<uint16_t, RewardPackageRow> rewardPackages;
    TableOf<int32_t, DialogueScriptRow> dialogueScripts;
    TableOf<uint32_t, PagedTextRow> scenePicks;
    TableOf<uint16_t, EffectDisplayRow> effectDisplays;
    TableOf<uint16_t, BattleSetupRow> battleEntries;
    TableOf<int32_t, System::Ref<UnitEntry>> unitEntries;
    TableOf<uint16_t, DestinationRow> destinations;
    TableOf<uint16_t, System::Ref<System::Dictionary<uint16_t, uint16_t>>> destinationRoutes;
    TableOf<uint16_t, ScenePlacementRow> homeScenes;
    TableOf<uint16_t, BattleActionRow> battleActions;
    TableOf<uint16_t, EffectSetRow> roleBattles;
    TableOf<uint32_t, StageFlagsRow> stageIndexes;
    TableOf<uint32_t, StageRow> stages;
    TableOf<int32_t, ActivityRow> activities;
    TableOf<uint32_t, StageValueRow> stageValues;
    TableOf<uint16_t, BattleUnitRow> battleUnits;
    TableOf<uint16_t, StatCoefficientRow> recordConversions;
    TableOf<uint16_t, RoleAttrRow> targetings;
    TableOf<uint16_t, LevelRow> levels;
    TableOf<int32_t, IdMapRow> actors;
    TableOf<uint32_t, SceneCellRow> modelParts; // (second field << 16) | third field
    TableOf<uint16_t, WaveValueRow> mod5Sub32;
    TableOf<uint16_t, FeatureStepRow> pairValues;
    TableOf<uint8_t, uint32_t> mappedTexts;
    TableOf<uint8_t, MemberGroupRow> memberGroups;
    TableOf<uint32_t, BattleSceneRow> battleScenes;
    TableOf<uint16_t, BattleGroupRow> battleConditions;
    TableOf<uint16_t, TimedCueRow> actionAnims;
    TableOf<uint16_t, HighlightSetRow> itemUses;
    TableOf<uint16_t, GoodsRow> goods;
    TableOf<uint16_t, WatchRow> conditionWatches;
    TableOf<uint16_t, NamePartRow> nameParts;
    TableOf<uint16_t, BannedWordRow> filterWords;
    TableOf<uint16_t, MapBattleEffectRow> mapBattleEffects;
    TableOf<uint8_t, GrowthRow> growth;
    TableOf<uint32_t, ScenePointRow> sceneFeatures;
    TableOf<uint16_t, ValueSetRow> auxiliary;
    TableOf<uint16_t, ModelSetupRow> models;
    TableOf<uint8_t, Win88PageRow> win88Slots;
    TableOf<uint16_t, StepRow> steps;
    TableOf<uint16_t, ActorEffectRow> chances;
    TableOf<uint16_t, Win91Row> dualKeys;
    TableOf<uint16_t, TalentRow> win71;
    TableOf<uint16_t, Win79Row> links;
    TableOf<uint8_t, GuideRow> guides;
    TableOf<uint32_t, TimeWindowRow> timeWindows;
    TableOf<uint16_t, ExtraRow> extras;
    TableOf<uint16_t, RankTitleRow> rankTitles;
    TableOf<uint8_t, FeatureSettingRow> featureSettings;
    TableOf<uint16_t, StepRecordRow> stepRecords;
    // The privilege rows in table order, repeated ids included (their reader skips repeats).
    System::Ref<System::List<Win77Row>> privileges;
    TableOf<uint16_t, TimedEntryRow> timedEntries;
    // The numbered simple tables by number.
    std::map<int32_t, System::Ref<System::Array<SimpleRow>>> simpleTables;
    TableOf<uint16_t, RewardTierRow> valueLists;
    TableOf<uint16_t, Mod4EntryRow> mod4Sub17;
    TableOf<uint16_t, Win36Row> colorCodes;
    TableOf<uint16_t, Win27Row> win27;
    TableOf<uint16_t, Win33Row> win33;
    TableOf<uint8_t, IdSetRow> idSets;
    TableOf<uint16_t, Win41Row> win41;
    TableOf<uint16_t, Win56TriggerRow> win56;
    TableOf<uint16_t, Win56TextRow> win56Details;
    TableOf<uint16_t, Win106Row> win106;
    TableOf<uint8_t, BattleSwitches> battleSwitches;
    TableOf<uint8_t, SpecialBonusRow> itemIcons;
    TableOf<uint16_t, EquipSetRow> inventoryConfigs;
    TableOf<uint16_t, Win57Row> win57;
    TableOf<uint16_t, LevelUpRow> win10;
    // Keyed by class << 8 | skill key.
    TableOf<uint16_t, ClassSkillRow> classSkills;
    GroupedOf<uint16_t, Mod3Sub60Row> win91Entries;
    GroupedOf<uint8_t, UnlockRow> unlocks;
    GroupedOf<uint8_t, Mod4Sub23Row> actionSlots;
    TableOf<uint8_t, Win127Row> win127;
    TableOf<uint8_t, Win127AttrRow> win127Details;
    TableOf<int32_t, CountBonusRow> win89;
    TableOf<uint8_t, RankRow> roleKinds;
    TableOf<uint32_t, TextVoiceRow> textVoices;
    TableOf<uint8_t, PlacementRow> placements;
    TableOf<uint8_t, Mod10Row> handlers;
    TableOf<uint8_t, ProductRow> byteKeys;
    TableOf<uint16_t, SceneUnitRow> sceneActions;
    TableOf<uint8_t, Win777Row> win777;
    TableOf<uint16_t, Win12SlotRow> slots;
    System::Ref<System::List<Win106Row>> win106List;
    // The member rows last delivered: the groups are built again when the list entries arrive.
    System::Ref<System::Array<ListGroupRow>> memberRows;

    System::Ref<System::List<uint32_t>> usedTextIds;
    TableHooks hooks;

    // Native finds of the rows the role computations read per role and bonus.
    RowIndex<RoleRow> roleIndex;
    RowIndex<TalentRow> win71Index;
    RowIndex<ItemRow> itemIndex;
    RowIndex<StepRow> stepIndex;
    // And those the battle calculation reads per action.
    RowIndex<BattleActionRow> battleActionIndex;
    RowIndex<EffectSetRow> effectSetIndex;
};

TableStore& Tables();

// The table itself, or NullReferenceException for a table never filled.
template<class T>
T& Filled(const System::Ref<T>& table)
{
    if (table.Get() == nullptr)
        System::ThrowNullReferenceException();
    return *table.Get();
}
} // namespace Game
