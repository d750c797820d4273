// Window 19's run: started and stopped (4,40 with 1 and a flag), it goes on by itself, a step every
// "run/stepSeconds" seconds, each step the game reports (4,40 with 2) bringing the rules' "run/gains"
// (lord experience and the like) into the purse or the bag and using one of the run's steps left (the
// value 73 of 4,114, the rules' "run/count" before the first); the run stops by itself once none is left. Its map is
// the value 74 (the rules' "map/id"), its start the date 11 of (4,130), none while it does not go.
// A step reported before its time gains nothing; a run that does not go is told as stopped.
// Priced action 95 refills the run: the rules' "run/refill" steps more for the rules' price, at most
// the day's purchases of the keyed counter 22 (its count and limit, told with the offer).

#include "Tools/TestGameServer/Game/GameFeatures.h"
#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace RunRules
{
constexpr uint8_t kCountValue = 73;
constexpr uint8_t kMapValue = 74;
constexpr uint8_t kStartDate = 11;
constexpr int8_t kToggle = 1;
constexpr int8_t kStep = 2;
constexpr uint8_t kStateAnswer = 1;
constexpr uint8_t kGainsAnswer = 2;
constexpr const char* kCount = "run.count";
constexpr const char* kStarted = "run.started";
constexpr const char* kSteps = "run.steps";
constexpr double kSecondsPerDay = 86400.0;
// A step is taken up to a second early: the game asks once the step's second has begun.
constexpr double kEarly = 1.0;

bool Running(Request& r) { return GetDate(r, kStarted).value_or(0.0) > 0.0; }

// The steps left: the rules' "run/count" until the first step is taken.
int64_t Left(Request& r) { return GetNumber(r, kCount).value_or(RuleIn(r.Content(), "run/count", 0, 0, 0xFFFF)); }

void TellStart(Request& r, double date) { r.Send(4, 130, ByteWriter().U8(1).U8(kStartDate).F64(date)); }

void Stop(Request& r)
{
    SetDate(r, kStarted, 0.0);
    TellStart(r, 0.0);
}

// (4,40): i8 1, u8 start (1) or stop (0); or i8 2, a step.
bool OnRun(Request& r)
{
    const int8_t what = r.In().I8();
    const uint8_t start = what == kToggle ? r.In().U8() : 0;
    if (!r.In().End() || (what != kToggle && what != kStep) || start > 1)
    {
        r.Note("a run's request that is not one");
        return false;
    }
    if (what == kToggle)
    {
        if (start == 1 && !Running(r) && Left(r) > 0)
        {
            SetDate(r, kStarted, r.Now());
            SetNumber(r, kSteps, 0);
            TellStart(r, r.Now());
        }
        else if (start == 0 && Running(r))
            Stop(r);
        r.Send(4, 40, ByteWriter().U8(kStateAnswer).U8(Running(r) ? 1 : 0));
        return true;
    }
    if (!Running(r))
    {
        r.Send(4, 40, ByteWriter().U8(kStateAnswer).U8(0));
        return true;
    }
    const int64_t steps = GetNumber(r, kSteps).value_or(0);
    const double stepDays = static_cast<double>(RuleIn(r.Content(), "run/stepSeconds", 10, 1, 86400)) / kSecondsPerDay;
    const double due = GetDate(r, kStarted).value_or(0.0) + static_cast<double>(steps + 1) * stepDays;
    const Rewards gains = RuleRewards(r.Content(), "run/gains");
    if (r.Now() + kEarly / kSecondsPerDay < due)
    {
        r.Note("a run's step before its time");
        r.Send(4, 40, ByteWriter().U8(kGainsAnswer).U16(0));
        return true;
    }
    if (!Give(r, gains))
    {
        r.Note("the run's gains do not fit");
        Stop(r);
        r.Send(4, 40, ByteWriter().U8(kStateAnswer).U8(0));
        return true;
    }
    const int64_t left = std::max<int64_t>(Left(r) - 1, 0);
    SetNumber(r, kCount, left);
    SetNumber(r, kSteps, steps + 1);
    TellValue(r, kCountValue, static_cast<uint16_t>(std::min<int64_t>(left, 0xFFFF)));
    ByteWriter w;
    w.U8(kGainsAnswer).U16(static_cast<uint16_t>(gains.size()));
    for (const auto& [item, amount] : gains)
        w.U16(item).U32(amount).U16(0);
    r.Send(4, 40, w);
    if (left == 0)
    {
        Stop(r);
        r.Send(4, 40, ByteWriter().U8(kStateAnswer).U8(0));
    }
    return true;
}
constexpr uint8_t kRefillEntry = 95;
constexpr int kRefillCounter = 22;

// Priced action 95: the run's steps refilled.
uint8_t UseRefill(Request& r, const PricedOffer& offer)
{
    Counter bought;
    if (!KeptCounter(r, kRefillCounter, bought))
        return PricedResult::kNotModelled;
    if (!r.In().End())
        return PricedResult::kBadRequest;
    if (bought.value >= bought.limit)
        return PricedResult::kNotNow;
    if (!PayOffer(r, offer))
        return PricedResult::kShort;
    ++bought.value;
    SetCounter(r, kRefillCounter, bought);
    const int64_t left = std::min<int64_t>(Left(r) + RuleIn(r.Content(), "run/refill", 60, 1, 0xFFFF), 0xFFFF);
    SetNumber(r, kCount, left);
    TellValue(r, kCountValue, static_cast<uint16_t>(left));
    return PricedResult::kDone;
}
} // namespace RunRules

void RegisterRun(GameRules& rules)
{
    using namespace RunRules;
    rules.On(4, 40, PlayerRequest(OnRun));
    rules.Priced(kRefillEntry, {[&rules](Request& r, uint16_t, PricedOffer& o) { return RuledOffer(rules, r, kRefillEntry, o); },
                                [](Request& r, uint16_t, const PricedOffer& o) { return UseRefill(r, o); }});
    rules.Value(kCountValue, [](Request& r, uint8_t, uint16_t& value) {
        value = static_cast<uint16_t>(std::clamp<int64_t>(Left(r), 0, 0xFFFF));
        return true;
    });
    rules.Value(kMapValue, [](Request& r, uint8_t, uint16_t& value) {
        value = static_cast<uint16_t>(RuleIn(r.Content(), "map/id", 0, 0, 0xFFFF));
        return true;
    });
    rules.Date(kStartDate, [](Request& r, uint8_t, double& date) {
        date = GetDate(r, kStarted).value_or(0.0);
        return true;
    });
}
} // namespace Tools::Game
