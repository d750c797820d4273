#include "Tools/NetProbe/FeatureProbe.h"

#include "Game/Module15/Win106Ctrl.h"
#include "Game/Module15/Win112Ctrl.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/PlayerGroup/Mod10Ctrl.h"
#include "Game/Shared/Mod15ItemEntry.h"
#include "Game/SignIn/Mod15Sub3Ctrl.h"
#include "Game/TappingBout/Win110Ctrl.h"
#include "Platform/Managed/String.h"

#include <random>

namespace Tools
{
namespace
{
// A text up to its fill (fixed-length names keep their zero units).
std::string TextOf(const System::Ref<System::String>& s)
{
    std::string text = s.Get() ? s->ToUtf8() : std::string();
    return text.substr(0, text.find('\0'));
}

void AddGroup(StateLines& lines)
{
    const uint16_t playerGroup = Game::PlayerData::Instance()->GetGroupId();
    lines["group id"] = std::to_string(playerGroup);
    if (!Game::Mod10Ctrl::HasInstance())
        return;
    Game::Mod10Ctrl* groups = Game::Mod10Ctrl::Instance();
    const Game::GroupBrief& found = groups->GetSelectedBrief();
    if (found.id != 0)
        lines["group found"] = std::to_string(found.id) + " \"" + TextOf(found.name) + "\" led by " + TextOf(found.leaderName);
    const Game::GroupInfo group = groups->GetGroupInfo();
    if (group.id == 0)
        return;
    lines["group"] = std::to_string(group.id) + " \"" + TextOf(group.name) + "\" level " + std::to_string(group.level) + ", " +
                     std::to_string(groups->GetMemberCount()) + " members";
    std::string ranks;
    for (int32_t rank = 1; rank <= Game::GroupInfo::kRankRows; ++rank)
        ranks += (rank > 1 ? ", " : "") + std::to_string(rank) + ": " + std::to_string(groups->GetRankCount(rank)) + "/" +
                 std::to_string(groups->GetRankLimit(rank));
    lines["group ranks"] = ranks;
    std::string members;
    for (const Game::GroupMember& m : groups->GetMembers())
        members += (members.empty() ? "" : ", ") + TextOf(m.name) + " (rank " + std::to_string(m.rank) + ")";
    lines["group members"] = members;
    lines["group applicants"] = std::to_string(groups->GetApplicantCount());
    lines["group log"] = std::to_string(groups->GetLogCount()) + " lines";
    lines["group own rank"] = std::to_string(groups->GetOwnRank());
}

void AddCalendar(StateLines& lines)
{
    if (!Game::Mod15Sub3Ctrl::HasInstance())
        return;
    Game::Mod15Sub3Ctrl* calendar = Game::Mod15Sub3Ctrl::Instance();
    if (calendar->GetDayCount() == 0)
        return;
    const System::Ref<Game::Mod15ItemEntry> next = calendar->GetNextDay();
    lines["calendar"] = std::to_string(calendar->GetDayCount()) + " days, " + std::to_string(calendar->claimedDays) +
                        " claimed, today " + (calendar->claimedToday ? "claimed" : "open") + ", next day " +
                        (next.Get() ? std::to_string(next->index + 1) : std::string("none"));
    lines["calendar make-ups"] = std::to_string(calendar->makeUpsLeft) + " left at " + std::to_string(calendar->makeUpPrice);
    std::string marks;
    for (int32_t i = 0; i < calendar->GetDayCount(); ++i)
    {
        const Game::Mod15ItemEntry& day = *calendar->GetDay(i);
        marks += day.todayMark ? 'T' : day.makeUpMark ? 'M' : day.claimed ? 'x' : '.';
    }
    lines["calendar marks"] = marks;
}

void AddRanking(StateLines& lines)
{
    if (!Game::Win106Ctrl::HasInstance())
        return;
    Game::Win106Ctrl* ranking = Game::Win106Ctrl::Instance();
    if (ranking->IsOwnRankReady())
        lines["ranking own"] = "rank " + std::to_string(ranking->GetOwnRecord().GetRank()) + ", score " +
                               std::to_string(ranking->GetOwnRecord().GetScore());
    if (ranking->GetRecordCount() == 0)
        return;
    std::string records;
    for (int32_t i = 0; i < ranking->GetRecordCount(); ++i)
    {
        const Game::RankRecord r = ranking->GetRecord(i);
        records += (i > 0 ? ", " : "") + std::to_string(r.GetRank()) + " " + TextOf(r.Name) + " " + std::to_string(r.GetScore());
    }
    lines["ranking"] = std::to_string(ranking->GetRecordCount()) + " records: " + records;
}

void AddBout(StateLines& lines)
{
    if (!Game::Win110Ctrl::HasInstance())
        return;
    Game::Win110Ctrl* bouts = Game::Win110Ctrl::Instance();
    if (bouts->GetGoal() == 0)
        return;
    const Game::Win110Bout& bout = *bouts->GetBout();
    lines["bout"] = "score " + std::to_string(bout.GetScore()) + " of " + std::to_string(bouts->GetGoal()) +
                    (bout.running ? ", running" : "") + ", result " + std::to_string(bouts->GetResult());
}

enum Step : int32_t
{
    kSearch,
    kApply,
    kEnter,
    kClaimDay,
    kOwnRank,
    kFirstPage,
    kNextPage,
    kBout,
    kLeave,
    kSteps
};
} // namespace

void InstallFeatureHooks()
{
    Game::Win110Ctrl::InstallHooks();
    Game::Win112Ctrl::InstallHooks();
    Game::Win90Ctrl::InstallHooks();
    Game::Mod15Sub3Ctrl::InstallHooks();
    Game::Mod10Ctrl::InstallHooks();
}

void AddFeatureState(StateLines& lines)
{
    AddGroup(lines);
    AddCalendar(lines);
    AddRanking(lines);
    AddBout(lines);
}

bool FeatureWalk::Done() const
{
    return m_Step >= kSteps && !(Game::Win110Ctrl::HasInstance() && Game::Win110Ctrl::Instance()->GetBout()->running);
}

bool FeatureWalk::Update(bool quiet, const std::function<void(const std::string& line)>& out)
{
    if (Game::Win110Ctrl::HasInstance())
    {
        Game::Win110Bout& bout = *Game::Win110Ctrl::Instance()->GetBout();
        if (bout.running)
        {
            bout.Tap();
            return true;
        }
    }
    if (Done())
        return false;
    if (!quiet)
        return true;
    Game::Mod10Ctrl* groups = Game::Mod10Ctrl::Instance();
    switch (m_Step++)
    {
    case kSearch:
        out("netprobe: searches group " + std::to_string(kProbeGroupId));
        groups->SendSub19(1, System::String::New(std::to_string(kProbeGroupId)));
        break;
    case kApply:
        out("netprobe: applies to group " + std::to_string(kProbeGroupId));
        groups->ToggleApplication(0, kProbeGroupId);
        break;
    case kEnter:
        out("netprobe: enters the group");
        groups->Enter(1);
        break;
    case kClaimDay:
        out("netprobe: claims today's calendar day");
        Game::Mod15Sub3Ctrl::Instance()->SendClaimToday();
        break;
    case kOwnRank:
        out("netprobe: asks the own position in ranking " + std::to_string(kProbeRankingKey));
        Game::Win106Ctrl::Instance()->SendMod15Sub101(kProbeRankingKind, kProbeRankingKey);
        break;
    case kFirstPage:
        out("netprobe: asks the first page of ranking " + std::to_string(kProbeRankingKey));
        Game::Win106Ctrl::Instance()->SendMod15Sub102(kProbeRankingKind, kProbeRankingKey, 1);
        break;
    case kNextPage:
        out("netprobe: asks the next page of ranking " + std::to_string(kProbeRankingKey));
        Game::Win106Ctrl::Instance()->SendMod15Sub102(kProbeRankingKind, kProbeRankingKey,
                                                      1 + static_cast<uint16_t>(Game::Win106Ctrl::kPageSize));
        break;
    case kBout:
    {
        Game::Win110Bout& bout = *Game::Win110Ctrl::Instance()->GetBout();
        std::mt19937 rolls(m_Seed);
        bout.rolls.clear();
        for (int32_t i = 0; i < 64; ++i)
            bout.rolls.push_back(static_cast<int32_t>(rolls() % 100));
        out("netprobe: plays a bout (rolls of seed " + std::to_string(m_Seed) + ")");
        bout.Start();
        break;
    }
    case kLeave:
        out("netprobe: leaves the group");
        groups->SendLeave();
        break;
    default: break;
    }
    return true;
}
} // namespace Tools
