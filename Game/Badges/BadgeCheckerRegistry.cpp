#include "Game/Badges/BadgeCheckerRegistry.h"

#include "Game/Badges/BadgeCheckers.h"
#include "Game/Data/ConfigTables.h"
#include "Platform/Managed/Runtime.h"

#include <array>
#include <utility>
#include <vector>

namespace Game
{
using namespace System;

namespace
{
struct RegistryState
{
    bool registered = false;
    Ref<BadgeChecker> defaultChecker;
    // In registration order; Set appends.
    std::vector<std::pair<BadgeKey, Ref<BadgeChecker>>> checkers;
    // The registered checkers, taken once at registration.
    std::vector<Ref<BadgeChecker>> polledList;
    // The checkers of the kinds that are whole thousands below 32000, by kind / 1000 (sub, checker):
    // the main window asks them on every refresh.
    std::array<std::vector<std::pair<int32_t, BadgeChecker*>>, 32> buckets;
    bool hasPolledList = false;
    DateTime nextPoll{};
};

RegistryState& Registry()
{
    static RegistryState* state = new RegistryState();
    return *state;
}

constexpr int64_t kPollTicks = static_cast<int64_t>(BadgeCheckerRegistry::kPollInterval) * TimeSpan::TicksPerSecond;
constexpr int64_t kBehindLimitTicks = 10 * kPollTicks;

template<class T>
void AddChecker(RegistryState& r, int32_t kind, int32_t sub)
{
    r.checkers.emplace_back(BadgeKey{kind, sub}, Ref<BadgeChecker>(New<T>()));
}

bool HasBucket(const RegistryState& r, int32_t kind)
{
    return kind >= 0 && kind % 1000 == 0 && kind / 1000 < static_cast<int32_t>(r.buckets.size());
}

void RebuildBuckets(RegistryState& r)
{
    for (auto& bucket : r.buckets)
        bucket.clear();
    for (const auto& [key, checker] : r.checkers)
        if (HasBucket(r, key.kind))
            r.buckets[static_cast<size_t>(key.kind / 1000)].emplace_back(key.sub, checker.Get());
}
} // namespace

void BadgeCheckerRegistry::RegisterAll()
{
    RegistryState& r = Registry();
    if (r.registered)
        return;
    r.registered = true;
    r.defaultChecker = New<EmptyBadgeChecker>();
    r.checkers.clear();
    AddChecker<BadgeChecker1000>(r, 1000, 0);
    AddChecker<BadgeChecker2000>(r, 2000, 0);
    AddChecker<BadgeChecker3000>(r, 3000, 0);
    AddChecker<BadgeChecker4000>(r, 4000, 0);
    AddChecker<BadgeChecker5000>(r, 5000, 0);
    AddChecker<BadgeChecker6000>(r, 6000, 0);
    AddChecker<BadgeChecker7000>(r, 7000, 0);
    AddChecker<BadgeChecker8000>(r, 8000, 0);
    AddChecker<BadgeChecker9000>(r, 9000, 0);
    AddChecker<BadgeChecker10000>(r, 10000, 0);
    AddChecker<BadgeChecker11000>(r, 11000, 0);
    AddChecker<BadgeChecker13000_73>(r, 13000, 73);
    AddChecker<BadgeChecker12000_16>(r, 12000, 16);
    AddChecker<BadgeChecker12000_32>(r, 12000, 32);
    AddChecker<BadgeChecker16000>(r, 16000, 0);
    AddChecker<BadgeChecker17000>(r, 17000, 0);
    AddChecker<BadgeChecker18000>(r, 18000, 0);
    AddChecker<BadgeChecker19000>(r, 19000, 0);
    AddChecker<BadgeChecker20000>(r, 20000, 0);
    AddChecker<BadgeChecker21000>(r, 21000, 0);
    AddChecker<BadgeChecker22000>(r, 22000, 0);
    r.polledList.clear();
    r.polledList.reserve(r.checkers.size());
    for (const auto& entry : r.checkers)
        r.polledList.push_back(entry.second);
    r.hasPolledList = true;
    RebuildBuckets(r);
    r.nextPoll = ConfigTables::GetServerTime().AddTicks(kPollTicks);
}

BadgeChecker* BadgeCheckerRegistry::Get(int32_t kind, int32_t sub)
{
    RegistryState& r = Registry();
    if (!r.registered) [[unlikely]]
        RegisterAll();
    if (HasBucket(r, kind))
    {
        for (const auto& [keySub, checker] : r.buckets[static_cast<size_t>(kind / 1000)])
            if (keySub == sub)
                return checker;
        return r.defaultChecker.Get();
    }
    const BadgeKey key{kind, sub};
    for (const auto& entry : r.checkers)
        if (entry.first == key)
            return entry.second.Get();
    return r.defaultChecker.Get();
}

void BadgeCheckerRegistry::Set(int32_t kind, int32_t sub, const Ref<BadgeChecker>& checker)
{
    RegistryState& r = Registry();
    if (!r.registered)
        RegisterAll();
    const BadgeKey key{kind, sub};
    for (auto& entry : r.checkers)
        if (entry.first == key)
        {
            entry.second = checker;
            RebuildBuckets(r);
            return;
        }
    r.checkers.emplace_back(key, checker);
    RebuildBuckets(r);
}

void BadgeCheckerRegistry::Tick()
{
    RegistryState& r = Registry();
    const DateTime now = ConfigTables::GetServerTime();
    if (now < r.nextPoll)
        return;
    // From the old due time, so that a poll left behind catches up one frame at a time; one left
    // more than ten intervals behind (a long pause, a clock change) starts afresh from now rather
    // than polling on every frame until it has caught up.
    if (now.get_Ticks() - r.nextPoll.get_Ticks() > kBehindLimitTicks && r.hasPolledList)
        r.nextPoll = now.AddTicks(kPollTicks);
    else
        r.nextPoll = r.nextPoll.AddTicks(kPollTicks);
    if (!r.hasPolledList)
        return;
    for (const Ref<BadgeChecker>& checker : r.polledList)
        if (checker->IsPolled())
            checker->Check(nullptr);
}

bool BadgeCheckerRegistry::IsRegistered() { return Registry().registered; }

int64_t BadgeCheckerRegistry::NextPollTicks() { return Registry().nextPoll.get_Ticks(); }

void BadgeCheckerRegistry::ResetForTests()
{
    RegistryState& r = Registry();
    r = RegistryState();
}
} // namespace Game
