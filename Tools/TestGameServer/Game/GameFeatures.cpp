// Every feature of the game mode, in the order its requests are asked. A feature of a file of its
// own adds one line to the list of its group (a group each, so that the groups grow apart).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"

namespace Tools::Game
{
namespace
{
// The core: the account, energy, the campaign and its battles.
const RegisterFn kCoreFeatures[] = {
    RegisterAccount,
    RegisterLoginSteps,
    RegisterEnergy,
    RegisterCampaign,
    RegisterBattle,
    RegisterMoves,
    RegisterMapPresence,
    RegisterSceneLeave,
    RegisterSamplePlayers,
};

// Draws, the shop and the tier chest, the market, trainings, action and option upgrades,
// enhancements.
const RegisterFn kTradeFeatures[] = {
    RegisterPriced,
    RegisterDraw,
    RegisterShop,
    RegisterMarket,
    RegisterEquip,
    RegisterProfileTexts,
    RegisterTraining,
    RegisterTalents,
    RegisterRoleGrowth,
    RegisterEnhance,
    RegisterGiveUp,
    RegisterTierNeeds,
};

// Tasks, sign-in days, mail, chat, groups, formations, rankings, gift codes, the timed reward.
const RegisterFn kSocialFeatures[] = {
    RegisterTasks,
    RegisterSignIn,
    RegisterMail,
    RegisterChat,
    RegisterGroups,
    RegisterFormations,
    RegisterRankings,
    RegisterGiftCodes,
    RegisterTimedReward,
    RegisterTimedSlots,
    RegisterRoad,
    RegisterOffers,
    RegisterDailyBoxes,
    RegisterParty,
    RegisterMessages,
    RegisterFriends,
    RegisterPlayerSummaries,
    RegisterGroupActivities,
};

// The war drum's bout, crafting, the collection, the sixteen-slot board, the activities' entry.
const RegisterFn kPlayFeatures[] = {
    RegisterBout,
    RegisterCraft,
    RegisterCollection,
    RegisterBoard,
    RegisterActivities,
    RegisterRun,
    RegisterSceneUnits,
    RegisterEntryWorld,
    RegisterHoldings,
    RegisterArenaBoards,
    RegisterPlayerBattles,
    RegisterChapterStages,
    RegisterSkillTransfer,
    RegisterActorLabels,
    RegisterSceneTalk,
    RegisterScriptReports,
    RegisterTimedEntries,
    RegisterPosts,
    RegisterFormationPosts,
    RegisterRename,
    RegisterHandIns,
    RegisterDebugValues,
    RegisterKeyedCaches,
    RegisterRuledActions,
};

template<size_t N>
void RegisterGroup(const RegisterFn (&group)[N], GameRules& rules)
{
    for (RegisterFn fn : group)
        if (fn)
            fn(rules);
}
} // namespace

void RegisterFeatures(GameRules& rules)
{
    RegisterGroup(kCoreFeatures, rules);
    RegisterGroup(kTradeFeatures, rules);
    RegisterGroup(kSocialFeatures, rules);
    RegisterGroup(kPlayFeatures, rules);
}
} // namespace Tools::Game
