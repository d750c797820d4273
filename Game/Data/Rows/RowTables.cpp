#include "Game/Data/Rows/RowTables.h"

#include "Game/Data/Rows/RowGenerator.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/TableFormat.h"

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
Ref<Array<uint8_t>> Generate(int32_t count, uint32_t seed)
{
    RowGenerator generator(seed);
    Ref<Array<R>> rows = Array<R>::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        generator.Fill(rows->Data()[i], i);
        // Keys are the row position plus one, so generated tables hold distinct, non-zero keys.
        if constexpr (requires { rows->Data()[i].id; })
            rows->Data()[i].id = static_cast<decltype(rows->Data()[i].id)>(i + 1);
    }
    return TableWriter::Write(rows);
}

template<class R>
RowTableFormat Format(const char* name, bool compressed)
{
    return RowTableFormat{name, compressed, &ParseCount<R>, &Generate<R>};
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
