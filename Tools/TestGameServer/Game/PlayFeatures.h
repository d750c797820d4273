#pragma once
// The features of the game mode that a player meets besides the core and the trade: the war drum's
// bout, crafting, the collection, the sixteen-slot board and the activities' entry. Each file
// registers its requests with one function, which GameFeatures.cpp lists in its own group.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Tools::Game
{
// Window 110's bout of timed entry 19: its entry (15,3) within the day's windows and bouts, the
// score's supplies (15,4) by the entry's stages (BoutFeature.cpp).
void RegisterBout(GameRules& rules);
// Window 91's crafting (3,26): a recipe's materials and cost for its product (CraftFeature.cpp).
void RegisterCraft(GameRules& rules);
// Window 127's collection (3,70): cards fed to an owned entry, sets placed, the slots bought
// (CollectionFeature.cpp).
void RegisterCollection(GameRules& rules);
// What the player's collection holds: each entry's experience by its id (none: 0) and the sets in
// its three slots (0: empty).
struct CollectionHeld
{
    std::map<int, int64_t> values;
    std::array<uint8_t, 3> slots{};
};
CollectionHeld HeldCollection(Request& r, int64_t player);
// Window 777's board (3,17)-(3,20): a board dealt from the board's rows, its draws (BoardFeature.cpp).
void RegisterBoard(GameRules& rules);
// The timed activities' entry (19,1), sweep (19,10) and goal reward (19,12), and the lord's experience of a battle won in one
// (ActivityFeature.cpp).
void RegisterActivities(GameRules& rules);
// The activity running (its id), 0 when none (ActivityFeature.cpp).
int64_t RunningActivity(Request& r);
// The home map's scene units, the running activity's among them, told at the map entry
// (SceneUnitFeature.cpp).
void RegisterSceneUnits(GameRules& rules);
void RegisterEntryWorld(GameRules& rules);
void RegisterHoldings(GameRules& rules);
void RegisterArenaBoards(GameRules& rules);
// The battles against another player of the state: a card's challenge (5,3), an arena's, their
// replays (5,52) (PlayerBattleFeature.cpp).
void RegisterPlayerBattles(GameRules& rules);
// Starts the battle against the rival's current formation (arena: the standing whose challenge it
// is, empty for none); false, nothing sent, when the rival has no fighter.
bool StartPlayerBattle(Request& r, int64_t rival, const std::string& arena);
// An arena's battle ended: the player's points in it move by the standing's change and the battle
// joins its log (ArenaBoardFeature.cpp).
void EndArenaBattle(Request& r, const std::string& arena, int64_t rival, bool won);
// The switches of the game mode's battles (the rules' "battle/switches", their first byte their id)
// told (5,100); their id (BattleTurn.cpp).
uint8_t TellBattleSwitches(Request& r);
// Whether the connection has a battle under way: a stage's, a player's or a chapter stage's.
bool BattleUnderWay(Request& r);
// Window 60's chapter stages: a stage entered (5,11) and fought, a chapter swept (5,12); a battle
// against a scene unit of the map (5,4), a walk's encounter (2,22) (ChapterStageFeature.cpp).
void RegisterChapterStages(GameRules& rules);
// Window 27's skill transfer (4,21) (SkillTransferFeature.cpp).
void RegisterSkillTransfer(GameRules& rules);
// The label under a grouped player's figure (10,34) (ActorLabelFeature.cpp).
void RegisterActorLabels(GameRules& rules);
// The line under the player's figure on the map: its label, else its group's name (none: empty).
std::string ActorLine(Request& r, int64_t player);
// The rival of a battle of the player's arena log (0: the log has no such battle) and whether the
// player won it.
int64_t ArenaBattleRival(Request& r, uint32_t battle, bool& won);
// A talk to a scene unit that has a script, and a script's end (SceneTalkFeature.cpp).
void RegisterSceneTalk(GameRules& rules);
// The reports of an event script the game ran: its server steps (18,1), a choice (18,2), an abort
// (18,254) (ScriptReportFeature.cpp).
void RegisterScriptReports(GameRules& rules);
// Tells the home map's scene units (2,7) with those of the activity (0 none).
void TellSceneUnits(Request& r, int64_t activity);
// The activity's units added to the map and shown (its entry), or hidden (its leave).
void ShowActivityUnits(Request& r, int64_t activity);
void HideActivityUnits(Request& r, int64_t activity);
// The timed entries of module 15 opened by the rules' schedules (TimedEntryFeature.cpp).
void RegisterTimedEntries(GameRules& rules);
// Window 36's border posts: their stages, the rivals, the posts opened (PostFeature.cpp).
void RegisterPosts(GameRules& rules);
// The formation window's six partner posts: opened, their rows drawn, their generals and levels
// (FormationPostFeature.cpp).
void RegisterFormationPosts(GameRules& rules);
// Window 19's run (4,40): started, stopped, its steps' gains (RunFeature.cpp).
void RegisterRun(GameRules& rules);
// A new name for the player, priced action 81 (RenameFeature.cpp).
void RegisterRename(GameRules& rules);
// Window 59's hand-ins (3,60) and its group action, priced action 137 (HandInFeature.cpp).
void RegisterHandIns(GameRules& rules);
// The developer window's debug values (250,3) the rules' "debug" section names (DebugValueFeature.cpp).
void RegisterDebugValues(GameRules& rules);
// The keyed caches' counters, values and dates that no other feature keeps, as the rules' "keyed"
// section starts them (KeyedCacheFeature.cpp). Registered after the features that own theirs.
void RegisterKeyedCaches(GameRules& rules);
// A counter of the rules' "keyed/counters" as the state holds it now (false: not one of them).
struct Counter;
bool KeptCounter(Request& r, int id, Counter& counter);
// A 32-bit value of the game's (4,119) table (ids 1-50) kept for the player and told.
void SetKeyedValue32(Request& r, uint8_t id, uint32_t value);
// The priced actions only the rules price, and the uses that count a keyed counter
// (RuledActionFeature.cpp). Registered after the features that own theirs.
void RegisterRuledActions(GameRules& rules);
// The offer of a priced action as the rules price it, with the counters its entry names beside it
// (false: the rules price no such action, or name a counter the game mode does not keep).
bool RuledOffer(const GameRules& rules, Request& r, uint8_t id, PricedOffer& offer);
// Gathering a unit of the map that names a reward group, once per player (GatherFeature.cpp).
void RegisterGathering(GameRules& rules);
// The map's unit of the id that can be gathered (null: none), and whether the player gathered it.
const Json* GatherUnit(Request& r, uint16_t id);
bool Gathered(Request& r, uint16_t unit);
// Travel to a destination of the content (2,27) (TravelFeature.cpp).
void RegisterTravel(GameRules& rules);
// The social account bound to the player's account (1,73) (SocialBindFeature.cpp).
void RegisterSocialBind(GameRules& rules);
// The account a social client's token is bound to (0: none), by the token's digest: a social login
// with that token enters the bound account.
int64_t SocialBoundAccount(Request& r, const std::string& token);
// The chat's voice clips: a recording slot asked (8,2 code 1), a clip kept (8,2 code 2) (VoiceFeature.cpp).
void RegisterVoice(GameRules& rules);
} // namespace Tools::Game
