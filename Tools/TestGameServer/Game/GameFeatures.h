#pragma once
// The features of the game mode: each file of this folder registers its requests with one function,
// which GameFeatures.cpp lists.

#include "Tools/TestGameServer/Game/GameMode.h"

#include <optional>
#include <string>

namespace Tools::Game
{
using RegisterFn = void (*)(GameRules&);

// The account, its login and role creation, and the map entry's report (AccountFeature.cpp).
void RegisterAccount(GameRules& rules);
// A role's name as names are compared (Latin letters in one case), and whether a name can be used
// (1 to the rules' "names/most" characters, no blank, none of the characters the game refuses).
std::string NameKey(const std::string& name);
bool NameCanBeUsed(Request& r, const std::string& name);
// A role, an item and a formation as the rules file describes them (newPlayer's "roles", "bag" and
// "formations"), in their records.
RoleRecord RoleFromRules(const Json& j);
ItemRecord ItemFromRules(const Json& j);
Bytes FormationFromRules(const Json& j);
// The sample's other players (SamplePlayersFeature.cpp) hold the ids from this one on; the players who
// log in take the ids below it.
constexpr int64_t kFirstSamplePlayer = 800001;
// The sample's other players: accounts of the state made once per state file from the rules'
// "samplePlayers", which no one can log in to (SamplePlayersFeature.cpp).
void RegisterSamplePlayers(GameRules& rules);
// Energy: its counters (4,106 of 1 and 118), the next point's date (4,130 of 4), its step (4,110).
void RegisterEnergy(GameRules& rules);
// The stage campaign (module 6): stage flags, attempts, their reset, sweeps, the chapters' chests.
void RegisterCampaign(GameRules& rules);
// The stages' battles (module 5): the fight, its rounds, its end, a retreat, a skip.
void RegisterBattle(GameRules& rules);

// Tasks: window 36's watch entries and titles, window 109's daily entries and boxes, the day-task
// event's claims; the flags the player's play sets (TaskFeature.cpp).
void RegisterTasks(GameRules& rules);
// The monthly sign-in calendar: today's claim, the tier bonuses, make-ups, milestones (SignInFeature.cpp).
void RegisterSignIn(GameRules& rules);
// Mail: system mails, letters and the device's messages (MailFeature.cpp).
void RegisterMail(GameRules& rules);
// Chat lines on their own channel (ChatFeature.cpp).
void RegisterChat(GameRules& rules);
// Player groups (GroupFeature.cpp).
void RegisterGroups(GameRules& rules);
// Formations saved, made current, given an item (FormationFeature.cpp).
void RegisterFormations(GameRules& rules);
// The rankings of the state's players and the own position (RankingFeature.cpp).
void RegisterRankings(GameRules& rules);
// Gift codes given once to a player (GiftCodeFeature.cpp).
void RegisterGiftCodes(GameRules& rules);
// Window 112's timed reward: its cards claimed once their minutes pass, their status (TimedRewardFeature.cpp).
void RegisterTimedReward(GameRules& rules);
// The formation's two timed slots: their roles, items and timers (TimedSlotFeature.cpp).
void RegisterTimedSlots(GameRules& rules);
// The generals' road of window 12's entry mode: its row and its steps (RoadFeature.cpp).
void RegisterRoad(GameRules& rules);
// The generals on offer of window 12's slot mode: the slots, the hand-ins and the rest bought (OfferFeature.cpp).
void RegisterOffers(GameRules& rules);
// Window 109's reward boxes bought (DailyBoxFeature.cpp).
void RegisterDailyBoxes(GameRules& rules);
// The party window's candidate lists (PartyFeature.cpp).
void RegisterParty(GameRules& rules);
// The login's small steps: the role creation's enter, the first run's check and the guides skipped,
// the notification choice (LoginStepsFeature.cpp).
void RegisterLoginSteps(GameRules& rules);
// The tiers' needs (TierNeedsFeature.cpp).
void RegisterTierNeeds(GameRules& rules);
// Window 93's messages, kept (MessageFeature.cpp).
void RegisterMessages(GameRules& rules);
// Friends between the players of the state (FriendFeature.cpp).
void RegisterFriends(GameRules& rules);
// Player look-ups of players of the state (PlayerSummaryFeature.cpp).
void RegisterPlayerSummaries(GameRules& rules);
// The group's activity mark and ranking, the group window's last loads (GroupActivityFeature.cpp).
void RegisterGroupActivities(GameRules& rules);
// The player's move reports on the home map (MoveFeature.cpp).
void RegisterMoves(GameRules& rules);
// The players on the home map's lines, seen by the others on theirs (MapPresenceFeature.cpp); a
// move report's place (the game's 32-bit floats) told to them.
void RegisterMapPresence(GameRules& rules);
void MapPresenceMoved(Request& r, uint32_t x, uint32_t z);
// Where the player's last move report stood it on the map since its entry (false: none since).
bool StandingPlace(Request& r, float& x, float& z);
// Where the player enters the map: where its last travel took it on this connection, else the map's
// spot (the rules' "map" x and z).
void EntryPlace(Request& r, float& x, float& z);
// The map entry (2,1) at the player's entry place on its line; the target (type, id) is the one the
// game walks on to once the map is entered (none: 0).
Bytes MapEntryAt(Request& r, uint8_t targetType, uint16_t targetId);
// Leaving a script's scene (1,68): the player's flags told again (SceneLeaveFeature.cpp).
void RegisterSceneLeave(GameRules& rules);
// The player's flags told again as the state keeps them (1,68 result 0, no counters), which the game
// reads as after a script's scene is left: its guides go by them.
void TellFlagsAgain(Request& r);
// The formation window's partner posts (4,66) as the state keeps them, which the login tells with the
// roles and formations (FormationPostFeature.cpp).
void TellFormationPosts(Request& r);
// The priced actions (3,30)/(3,31) of every feature's GameRules::Priced (PricedFeature.cpp).
void RegisterPriced(GameRules& rules);
// The recruiting draw: token and gold draws, the tenth's general, the pools' levels and tickets.
void RegisterDraw(GameRules& rules);
// The shops' goods, the shop slots and their renewals, chests, the bag's expansion.
void RegisterShop(GameRules& rules);
// The player market (module 9): listings made, bought and withdrawn, the listing slots.
void RegisterMarket(GameRules& rules);
// The bag window's equipment changes, the pieces each role wears (EquipFeature.cpp).
void RegisterEquip(GameRules& rules);
// Window 14's profile texts, kept and told (ProfileTextFeature.cpp).
void RegisterProfileTexts(GameRules& rules);
// The stat training of window 25, its options and renewals, bought trainings.
void RegisterTraining(GameRules& rules);
// The lord's talent trees: points, learning, the reset.
void RegisterTalents(GameRules& rules);
// The roles' action levels, the lord's options, level-ups, steps and stars.
void RegisterRoleGrowth(GameRules& rules);
// The equipment's enhancement and the material bought with it.
void RegisterEnhance(GameRules& rules);
// Window 18's give-up of roles and items for their worth.
void RegisterGiveUp(GameRules& rules);
// The clip a voice download names, "<server number>/<folder>/<file>" as the game builds the path
// after the voice server's "voice" (the key's folder and clip, the sender's id): the clip's bytes when
// the state keeps that clip of that sender, else none. The path is read as digits only before the
// state is asked, by number (VoiceFeature.cpp).
std::optional<Bytes> VoiceClipAt(GameState& state, const std::string& path);
} // namespace Tools::Game
