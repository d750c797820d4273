// The direct table loaders: every shared table file, or the per-map table files of the data
// folder, read one after the other within one call and handed to their handlers.
#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/GameBehaviour.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Loading/TableLoader.h"
#include "Game/Data/Rows/ActivityRows.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/RowTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Rows/UnlockRows.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Network/PacketIO.h"
#include "Game/Records/BattleActionRecords.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/TextAssetBindings.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
using FileHandler = std::function<void(const Ref<Object>& rows)>;

template<class R>
FileHandler FilesBuild(void (*build)(const Ref<Array<R>>&))
{
    return [build](const Ref<Object>& rows) { build(Ref<Array<R>>(static_cast<Array<R>*>(rows.Get()))); };
}

struct FileTable
{
    const char* rowType;
    FileHandler build;
};

// The shared tables, in reading order.
const std::vector<FileTable>& FilesShared()
{
    static const std::vector<FileTable> tables = {
        {"TextRow", FilesBuild<TextRow>(&ConfigTables::BuildTextTable)},
        {"MapRow", FilesBuild<MapRow>(&ConfigTables::BuildMapTable)},
        {"RoleRow", FilesBuild<RoleRow>(&ConfigTables::BuildRoleTable)},
        {"ItemRow", FilesBuild<ItemRow>(&ConfigTables::BuildItemTable)},
        {"PagedTextRow", FilesBuild<PagedTextRow>(&ConfigTables::BuildScenePickTable)},
        {"EffectRow", FilesBuild<EffectRow>(&ConfigTables::BuildEffectTable)},
        {"BattleSetupRow", FilesBuild<BattleSetupRow>(&ConfigTables::BuildBattleEntryTable)},
        {"ListEntryRow", FilesBuild<ListEntryRow>(&ConfigTables::BuildUnitEntryTable)},
        {"StageFlagsRow", FilesBuild<StageFlagsRow>(&ConfigTables::BuildStageIndexTable)},
        {"StageRow", FilesBuild<StageRow>(&ConfigTables::BuildStageTable)},
        {"BattleUnitRow", FilesBuild<BattleUnitRow>(&ConfigTables::BuildBattleUnitTable)},
        {"StatCoefficientRow", FilesBuild<StatCoefficientRow>(&ConfigTables::BuildRecordConversionTable)},
        {"FeatureStepRow", FilesBuild<FeatureStepRow>(&ConfigTables::BuildPairValueTable)},
        {"BattleSceneRow", FilesBuild<BattleSceneRow>(&ConfigTables::BuildBattleSceneTable)},
        {"GoodsRow", FilesBuild<GoodsRow>(&ConfigTables::BuildGoodsTable)},
        {"ScenePointRow", FilesBuild<ScenePointRow>(&ConfigTables::BuildSceneFeatureTable)},
        {"Win88PageRow", FilesBuild<Win88PageRow>(&ConfigTables::BuildWin88SlotTable)},
        {"StepRow", FilesBuild<StepRow>(&ConfigTables::BuildStepTable)},
        {"ActorEffectRow", FilesBuild<ActorEffectRow>(&ConfigTables::BuildChanceTable)},
        {"TalentRow", FilesBuild<TalentRow>(&ConfigTables::BuildWin71Table)},
        {"Win79Row", FilesBuild<Win79Row>(&ConfigTables::BuildLinkTable)},
        {"RewardTierRow", FilesBuild<RewardTierRow>(&ConfigTables::BuildValueListTable)},
        {"Mod4EntryRow", FilesBuild<Mod4EntryRow>(&ConfigTables::BuildMod4Sub17Table)},
        {"Win41Row", FilesBuild<Win41Row>(&ConfigTables::BuildWin41Table)},
        {"Win56TriggerRow", FilesBuild<Win56TriggerRow>(&ConfigTables::BuildWin56Table)},
        {"Win56TextRow", FilesBuild<Win56TextRow>(&ConfigTables::BuildWin56DetailTable)},
        {"Win106Row", FilesBuild<Win106Row>(&ConfigTables::BuildWin106Table)},
        {"Win33Row", FilesBuild<Win33Row>(&ConfigTables::BuildWin33Table)},
        {"SpecialBonusRow", FilesBuild<SpecialBonusRow>(&ConfigTables::BuildItemIconTable)},
        {"EquipSetRow", FilesBuild<EquipSetRow>(&ConfigTables::BuildInventoryConfigTable)},
        {"Win57Row", FilesBuild<Win57Row>(&ConfigTables::BuildWin57Table)},
        {"LevelUpRow", FilesBuild<LevelUpRow>(&ConfigTables::BuildWin10Table)},
        {"Mod3Sub60Row", FilesBuild<Mod3Sub60Row>(&ConfigTables::BuildWin91EntryLists)},
        {"UnlockRow", FilesBuild<UnlockRow>(&ConfigTables::BuildUnlockLists)},
        {"Win127AttrRow", FilesBuild<Win127AttrRow>(&ConfigTables::BuildWin127DetailTable)},
        {"TextVoiceRow", FilesBuild<TextVoiceRow>(&ConfigTables::BuildTextVoiceTable)},
        {"PlacementRow", FilesBuild<PlacementRow>(&ConfigTables::BuildPlacementTable)},
        {"ProductRow", FilesBuild<ProductRow>(&ConfigTables::BuildByteKeyTable)},
        {"SceneUnitRow", FilesBuild<SceneUnitRow>(&ConfigTables::BuildSceneActionTable)},
        {"BattleActionRow", FilesBuild<BattleActionRow>(&ConfigTables::BuildBattleActionTable)},
        {"Mod10Row", FilesBuild<Mod10Row>(&ConfigTables::BuildHandlerTable)},
        {"EnumTextRow", FilesBuild<EnumTextRow>(&ConfigTables::BuildMappedTextTable)},
        {"BattleActionTableRow", FilesBuild<BattleActionTableRow>(&ConfigTables::BuildTweenTable)},
        {"RewardPackageRow", FilesBuild<RewardPackageRow>(&ConfigTables::BuildRewardPackageTable)},
        {"ActivityRow", FilesBuild<ActivityRow>(&ConfigTables::BuildActivityTable)},
        {"ClassSkillRow", FilesBuild<ClassSkillRow>(&ConfigTables::BuildClassSkillTable)},
        {"DialogueScriptRow", FilesBuild<DialogueScriptRow>(&ConfigTables::BuildDialogueScriptTable)},
    };
    return tables;
}

// The per-map kinds: files named <RowType>_<map id>.bytes in the data folder's map folder. The
// effect sequences go to the shared table, which only gains ids.
const std::vector<FileTable>& FilesPerMap()
{
    static const std::vector<FileTable> kinds = {
        {"ScenePlacementRow", FilesBuild<ScenePlacementRow>(&ConfigTables::BuildHomeSceneTable)},
        {"TimedEffectRow", FilesBuild<TimedEffectRow>(&ConfigTables::BuildMapTimedEffectTable)},
        {"EffectSequenceTableRow", FilesBuild<EffectSequenceTableRow>(&ConfigTables::BuildEffectSequenceTable)},
    };
    return kinds;
}

const RowTableFormat& FilesFormat(const char* rowType)
{
    const RowTableFormat* format = FindRowTableFormat(rowType);
    if (format == nullptr)
        ThrowInvalidOperationException();
    return *format;
}

void FilesRead(const std::string& assetPath, const FileTable& table, bool folder)
{
    const RowTableFormat& format = FilesFormat(table.rowType);
    Ref<Array<uint8_t>> bytes = folder ? ConfigTables::FetchFolderTableFile(assetPath, format.compressed)
                                       : ConfigTables::FetchTableFile(assetPath, format.compressed);
    table.build(format.readRows(bytes));
}
} // namespace

Ref<Array<uint8_t>> ConfigTables::FetchTableFile(const std::string& assetPath, bool inflate)
{
    Ref<ZorvoEngine::Object> asset = AssetSource::Get().LoadResource(assetPath, ZorvoEngine::TextAsset::StaticClass());
    if (IsDead(asset.Get()))
        ThrowNullReferenceException();
    Ref<Array<uint8_t>> bytes = ZorvoEngine::CheckedCast<ZorvoEngine::TextAsset>(asset)->get_bytes();
    if (inflate)
        bytes = PacketIO::Inflate(bytes, 0, bytes->GetLength(), TableLoader::kInflateCap); // null when damaged
    return bytes;
}

Ref<Array<uint8_t>> ConfigTables::FetchFolderTableFile(const std::string& assetPath, bool inflate)
{
    return FetchTableFile(assetPath, inflate);
}

void ConfigTables::LoadTableFiles()
{
    for (const FileTable& table : FilesShared())
        FilesRead(std::string(kTableFileFolder) + table.rowType, table, false);
}

void ConfigTables::LoadMapTableFiles()
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(PathUtil::PackagedFolder()) / kMapTableFileFolder;
    for (const FileTable& kind : FilesPerMap())
    {
        // The listing's own error for a missing folder; files in name order.
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        {
            const std::string name = entry.path().filename().string();
            if (entry.is_regular_file() && name.rfind(std::string(kind.rowType) + "_", 0) == 0 &&
                entry.path().extension() == ".bytes")
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
        {
            const fs::path relative = fs::relative(file, fs::path(PathUtil::PackagedFolder()));
            FilesRead((relative.parent_path() / relative.stem()).generic_string(), kind, true);
        }
    }
}
} // namespace Game
