#include "Game/Data/Rows/RowTables.h"

#include "Game/Data/Rows/RowGenerator.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/ConfigRows.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TaskStepRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Game/Data/Tables/TableFormat.h"
#include "Game/Records/BattleActionRecords.h"

namespace Game
{
using namespace System;

namespace
{
template<class R>
int32_t ParseCount(const Ref<Array<uint8_t>>& block)
{
    return TableReader::Parse<R>(block)->GetLength();
}

template<class R>
int32_t ParseJsonCount(const uint8_t* text, size_t length)
{
    Ref<Array<R>> rows = JsonRows::Parse<R>(text, length);
    return rows.Get() ? rows->GetLength() : -1;
}

// Generated counts stay within the arrays they count, as in shipped tables.
template<class R>
void GenerateCounts(R&)
{
}
int32_t GenerateWithin(int32_t count, int32_t limit) { return static_cast<int32_t>(static_cast<uint32_t>(count) % (limit + 1)); }
void GenerateCounts(EffectSequenceTableRow& r)
{
    r.stepCount = static_cast<uint8_t>(GenerateWithin(r.stepCount, 20));
    r.listACount = static_cast<uint8_t>(GenerateWithin(r.listACount, 30));
    r.listBCount = static_cast<uint8_t>(GenerateWithin(r.listBCount, 30));
}
void GenerateCounts(ListEntryRow& r)
{
    r.groupCount = GenerateWithin(r.groupCount, 20);
    r.linkCount = GenerateWithin(r.linkCount, 20);
    for (ListEntryGroup& g : *r.groups)
        g.actionCount = GenerateWithin(g.actionCount, 5);
}
void GenerateCounts(ValueBlockRow& r) { r.value3 = GenerateWithin(r.value3, 30); }
// Generated timings are plausible clips: 0.2 to 2 seconds with up to three hits.
void GenerateCounts(ModelTimingEntryRow& r)
{
    r.lengthMs = 200 + GenerateWithin(r.lengthMs, 1800);
    r.hits = GenerateWithin(r.hits, 3);
}
void GenerateCounts(TaskStepTableRow& r)
{
    r.stepCount = GenerateWithin(r.stepCount, TaskStepTableRow::kStoredSteps);
    r.stepCount2 = GenerateWithin(r.stepCount2, TaskStepTableRow::kStoredExtraIds);
    for (TaskStepRow& step : *r.steps)
        step.markerCount = GenerateWithin(step.markerCount, TaskStepTableRow::kStoredMarkers);
}
void GenerateCounts(BattleActionTableRow& r) { r.Count = GenerateWithin(r.Count, BattleActionTableRow::kActionCount); }

template<class R>
Ref<Array<uint8_t>> Generate(int32_t count, uint32_t seed)
{
    RowGenerator generator(seed);
    Ref<Array<R>> rows = Array<R>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        generator.Fill(rows->Data()[i], i);
        GenerateCounts(rows->Data()[i]);
        // Keys are the row position plus one, so generated tables hold distinct, non-zero keys.
        if constexpr (requires { rows->Data()[i].id; })
            rows->Data()[i].id = static_cast<decltype(rows->Data()[i].id)>(i + 1);
    }
    return TableWriter::Write(rows);
}

template<class R>
Ref<Object> ReadRows(const Ref<Array<uint8_t>>& block)
{
    return Ref<Object>(TableReader::Parse<R>(block).Get());
}

template<class R>
Ref<Object> ReadJsonRows(const uint8_t* text, size_t length)
{
    return Ref<Object>(JsonRows::Parse<R>(text, length).Get());
}

template<class R>
Ref<Object> EmptyRows()
{
    return Ref<Object>(Array<R>::New(0).Get());
}

template<class R>
Ref<Array<uint8_t>> WriteJsonRows(const uint8_t* text, size_t length)
{
    return TableWriter::Write(JsonRows::Parse<R>(text, length));
}

template<class R>
RowTableFormat Format(const char* name, bool compressed)
{
    return RowTableFormat{name,         compressed,   &ParseCount<R>,   &ParseJsonCount<R>, &Generate<R>,
                          &ReadRows<R>, &ReadJsonRows<R>, &EmptyRows<R>, &WriteJsonRows<R>};
}
} // namespace

const std::vector<RowTableFormat>& RowTableFormats()
{
    static const std::vector<RowTableFormat> formats = {
        Format<TextRow>("TextRow", true),
        Format<EnumTextRow>("EnumTextRow", false),
        Format<ServerRow>("ServerRow", false),
        Format<RolePictureRow>("RolePictureRow", false),
        Format<PagedTextRow>("PagedTextRow", true),
        Format<IdBytesRow>("IdBytesRow", false),
        Format<IdPointsRow>("IdPointsRow", false),
        Format<RoleRow>("RoleRow", false),
        Format<RandomSequenceRow>("RandomSequenceRow", false),
        Format<BattleActionRow>("BattleActionRow", false),
        Format<EffectSetRow>("EffectSetRow", false),
        Format<BattleSetupRow>("BattleSetupRow", false),
        Format<BattleUnitRow>("BattleUnitRow", false),
        Format<StatCoefficientRow>("StatCoefficientRow", false),
        Format<RoleAttrRow>("RoleAttrRow", false),
        Format<LevelRow>("LevelRow", false),
        Format<ItemRow>("ItemRow", false),
        Format<RewardGroupRow>("RewardGroupRow", false),
        Format<FeatureStepRow>("FeatureStepRow", false),
        Format<EffectRow>("EffectRow", false),
        Format<EffectDisplayRow>("EffectDisplayRow", false),
        Format<TimedEffectRow>("TimedEffectRow", false),
        Format<EffectSequenceTableRow>("EffectSequenceTableRow", true),
        Format<SceneCellRow>("SceneCellRow", false),
        Format<MapRow>("MapRow", false),
        Format<MapSettingsRow>("MapSettingsRow", false),
        Format<DestinationTableRow>("DestinationTableRow", false),
        Format<RouteMatrixRow>("RouteMatrixRow", false),
        Format<ScenePlacementRow>("ScenePlacementRow", false),
        Format<ListEntryRow>("ListEntryRow", true),
        Format<StageRow>("StageRow", false),
        Format<StageFlagsRow>("StageFlagsRow", false),
        Format<StageValueRow>("StageValueRow", false),
        Format<ListGroupRow>("ListGroupRow", false),
        Format<BattleSceneRow>("BattleSceneRow", false),
        Format<BattleGroupRow>("BattleGroupRow", false),
        Format<WaveValueRow>("WaveValueRow", false),
        Format<TimedCueRow>("TimedCueRow", false),
        Format<HighlightSetRow>("HighlightSetRow", false),
        Format<GoodsRow>("GoodsRow", false),
        Format<NamePartRow>("NamePartRow", false),
        Format<BannedWordRow>("BannedWordRow", false),
        Format<WatchRow>("WatchRow", false),
        Format<ValueBlockRow>("ValueBlockRow", false),
        Format<GrowthRow>("GrowthRow", false),
        Format<ScenePointRow>("ScenePointRow", false),
        Format<ValueSetRow>("ValueSetRow", false),
        Format<ModelSetupRow>("ModelSetupRow", false),
        Format<Win88PageRow>("Win88PageRow", false),
        Format<StepRow>("StepRow", false),
        Format<ActorEffectRow>("ActorEffectRow", false),
        Format<Win91Row>("Win91Row", false),
        Format<TalentRow>("TalentRow", false),
        Format<Win79Row>("Win79Row", false),
        Format<RewardTierRow>("RewardTierRow", false),
        Format<Mod4EntryRow>("Mod4EntryRow", false),
        Format<Win36Row>("Win36Row", false),
        Format<Win27Row>("Win27Row", false),
        Format<Win33Row>("Win33Row", false),
        Format<IdSetRow>("IdSetRow", false),
        Format<Win41Row>("Win41Row", false),
        Format<Win56TriggerRow>("Win56TriggerRow", false),
        Format<Win56TextRow>("Win56TextRow", false),
        Format<Win106Row>("Win106Row", false),
        Format<SpecialBonusRow>("SpecialBonusRow", false),
        Format<EquipSetRow>("EquipSetRow", false),
        Format<Win57Row>("Win57Row", false),
        Format<LevelUpRow>("LevelUpRow", false),
        Format<Mod3Sub60Row>("Mod3Sub60Row", false),
        Format<UnlockRow>("UnlockRow", false),
        Format<Mod4Sub23Row>("Mod4Sub23Row", false),
        Format<Win127Row>("Win127Row", false),
        Format<Win127AttrRow>("Win127AttrRow", false),
        Format<CountBonusRow>("CountBonusRow", false),
        Format<RankRow>("RankRow", false),
        Format<TextVoiceRow>("TextVoiceRow", false),
        Format<PlacementRow>("PlacementRow", false),
        Format<Mod10Row>("Mod10Row", false),
        Format<ProductRow>("ProductRow", false),
        Format<SceneUnitRow>("SceneUnitRow", false),
        Format<Win777Row>("Win777Row", false),
        Format<BattleActionTableRow>("BattleActionTableRow", false),
        Format<RewardPackageRow>("RewardPackageRow", false),
        Format<ModelTimingEntryRow>("ModelTimingEntryRow", false),
        Format<ActivityRow>("ActivityRow", false),
        Format<ClassSkillRow>("ClassSkillRow", false),
        Format<TaskStepTableRow>("TaskStepTableRow", false),
        Format<DialogueScriptRow>("DialogueScriptRow", false),
        Format<GuideRow>("GuideRow", false),
        Format<TimeWindowRow>("TimeWindowRow", false),
        Format<ExtraRow>("ExtraRow", false),
        Format<RankTitleRow>("RankTitleRow", false),
        Format<FeatureSettingRow>("FeatureSettingRow", false),
        Format<StepRecordRow>("StepRecordRow", false),
        Format<Win77Row>("Win77Row", false),
        Format<TimedEntryRow>("TimedEntryRow", false),
        Format<SimpleRow>("SimpleRow44", false),
        Format<SimpleRow>("SimpleRow45", false),
        Format<SimpleRow>("SimpleRow47", false),
        Format<SimpleRow>("SimpleRow48", false),
        Format<SimpleRow>("SimpleRow49", false),
    };
    return formats;
}

const RowTableFormat* FindRowTableFormat(const std::string& rowType)
{
    for (const RowTableFormat& f : RowTableFormats())
        if (rowType == f.rowType)
            return &f;
    return nullptr;
}
} // namespace Game
