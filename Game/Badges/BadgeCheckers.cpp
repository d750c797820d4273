#include "Game/Badges/BadgeCheckers.h"

#include "Game/Badges/BadgeSources.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/FeatureGates.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
using namespace System;

GAME_DEFINE_CLASS(BadgeChecker1000) {}
GAME_DEFINE_CLASS(BadgeChecker2000) {}
GAME_DEFINE_CLASS(BadgeChecker3000) { ZORVO_CTOR() }
GAME_DEFINE_CLASS(BadgeChecker4000) {}
GAME_DEFINE_CLASS(BadgeChecker5000) {}
GAME_DEFINE_CLASS(BadgeChecker6000) {}
GAME_DEFINE_CLASS(BadgeChecker7000) {}
GAME_DEFINE_CLASS(BadgeChecker8000) {}
GAME_DEFINE_CLASS(BadgeChecker9000) {}
GAME_DEFINE_CLASS(BadgeChecker10000) {}
GAME_DEFINE_CLASS(BadgeChecker11000) {}
GAME_DEFINE_CLASS(BadgeQueryChecker)
{
    ZORVO_METHOD(OnAnswer)
}
GAME_DEFINE_CLASS(BadgeChecker13000_73) {}
GAME_DEFINE_CLASS(BadgeChecker12000_16) {}
GAME_DEFINE_CLASS(BadgeChecker12000_32) {}
GAME_DEFINE_CLASS(BadgeChecker16000) {}
GAME_DEFINE_CLASS(BadgeChecker17000) {}
GAME_DEFINE_CLASS(BadgeChecker18000) { ZORVO_CTOR() }
GAME_DEFINE_CLASS(BadgeChecker19000) { ZORVO_CTOR() }
GAME_DEFINE_CLASS(BadgeChecker20000) { ZORVO_CTOR() }
GAME_DEFINE_CLASS(BadgeChecker21000) {}
GAME_DEFINE_CLASS(BadgeChecker22000) {}

BadgeSources& GetBadgeSources()
{
    static BadgeSources sources;
    return sources;
}

namespace
{
bool AskFlag(const Hook<bool()>& source) { return source && source(); }

bool AskWin33(int32_t textId)
{
    const BadgeSources& s = GetBadgeSources();
    return s.win33EntryCheck && s.win33EntryCheck(textId);
}

bool AskMod19(int32_t check)
{
    const BadgeSources& s = GetBadgeSources();
    return s.mod19StateCheck && s.mod19StateCheck(check);
}
} // namespace

// Rows 1 to 8, 10 and 11 of the registry keep their answer and call no callback.
void BadgeChecker1000::Check(const BadgeCallback&)
{
    const BadgeSources& s = GetBadgeSources();
    hasBadge = s.mod4Sub110State && s.mod4Sub110State() != 0;
}

void BadgeChecker2000::Check(const BadgeCallback&) { hasBadge = AskWin33(20826); }

void BadgeChecker3000::Ctor() { kept = 255; }

void BadgeChecker3000::Check(const BadgeCallback&)
{
    const BadgeSources& s = GetBadgeSources();
    kept = s.roleFilterByte ? s.roleFilterByte() : 255;
    hasBadge = kept != 255;
}

void BadgeChecker4000::Check(const BadgeCallback&) { hasBadge = AskWin33(20244); }

void BadgeChecker5000::Check(const BadgeCallback&) { hasBadge = AskFlag(GetBadgeSources().roleFilterListCheck); }

void BadgeChecker6000::Check(const BadgeCallback&) { hasBadge = AskMod19(2); }

void BadgeChecker7000::Check(const BadgeCallback&) { hasBadge = AskWin33(21033); }

void BadgeChecker8000::Check(const BadgeCallback&) { hasBadge = AskMod19(1); }

void BadgeChecker9000::Check(const BadgeCallback& callback)
{
    if (!condition)
    {
        const BadgeSources& s = GetBadgeSources();
        if (s.activityCondition)
            condition = s.activityCondition();
    }
    if (condition)
    {
        condition->Check(nullptr);
        hasBadge = condition->HasBadge();
    }
    else
        hasBadge = false;
    ReportResult(callback);
}

void BadgeChecker10000::Check(const BadgeCallback&)
{
    const BadgeSources& s = GetBadgeSources();
    hasBadge = s.win13State && s.win13State() != 1;
}

void BadgeChecker11000::Check(const BadgeCallback&) { hasBadge = AskWin33(20714); }

void BadgeQueryChecker::Check(const BadgeCallback& callback)
{
    pending = callback;
    if (!answer)
        answer = Action<bool, uint32_t>::New([this](bool ok, uint32_t value) { OnAnswer(ok, value); });
    if (!Ask(answer))
    {
        // Nothing to ask: no badge, and no answer will come.
        pending = nullptr;
        hasBadge = false;
    }
}

void BadgeQueryChecker::OnAnswer(bool ok, uint32_t value)
{
    hasBadge = Decide(ok, value);
    const BadgeCallback callback = pending;
    pending = nullptr;
    ReportResult(callback);
}

bool BadgeChecker13000_73::Ask(const Ref<Action<bool, uint32_t>>& answer)
{
    const BadgeSources& s = GetBadgeSources();
    if (!s.queryValue114)
        return false;
    s.queryValue114(73, answer);
    return true;
}

// The value of id 73 is 16 bits wide: any value but 0 lights the badge.
bool BadgeChecker13000_73::Decide(bool ok, uint32_t value) const { return ok && (value & 0xFFFF) != 0; }

bool BadgeChecker12000_16::Ask(const Ref<Action<bool, uint32_t>>& answer)
{
    const BadgeSources& s = GetBadgeSources();
    if (!s.queryCounter106)
        return false;
    s.queryCounter106(16, answer);
    return true;
}

namespace
{
// A module-4 counter holds the used count in byte 1 and the maximum in byte 2.
bool CounterHasUsesLeft(uint32_t value) { return ((value >> 8) & 0xFF) < ((value >> 16) & 0xFF); }
} // namespace

bool BadgeChecker12000_16::Decide(bool ok, uint32_t value) const
{
    return !GameUtil::IsFeatureClosedById(28, false) && ok && CounterHasUsesLeft(value);
}

bool BadgeChecker12000_32::Ask(const Ref<Action<bool, uint32_t>>& answer)
{
    const BadgeSources& s = GetBadgeSources();
    if (!s.queryCounter106)
        return false;
    s.queryCounter106(32, answer);
    return true;
}

bool BadgeChecker12000_32::Decide(bool ok, uint32_t value) const { return ok && CounterHasUsesLeft(value); }

void BadgeChecker16000::Check(const BadgeCallback& callback) { ReportResult(callback); }

void BadgeChecker17000::Check(const BadgeCallback& callback)
{
    hasBadge = AskFlag(GetBadgeSources().timedRewardNotice);
    ReportResult(callback);
}

void BadgeChecker18000::Ctor() { polled = true; }

void BadgeChecker18000::Check(const BadgeCallback& callback)
{
    hasBadge = AskFlag(GetBadgeSources().boutInDailyWindow);
    ReportResult(callback);
}

void BadgeChecker19000::Ctor() { polled = true; }

void BadgeChecker19000::Check(const BadgeCallback& callback)
{
    hasBadge = AskFlag(GetBadgeSources().mod3Sub50ListCheck);
    ReportResult(callback);
}

void BadgeChecker20000::Ctor() { polled = true; }

void BadgeChecker20000::Check(const BadgeCallback& callback)
{
    const BadgeSources& s = GetBadgeSources();
    if (!asked && s.loadEntry)
    {
        asked = true;
        s.loadEntry(kEntryId, Action<bool, Ref<Object>>::New(Ref<BadgeChecker20000>(this), &BadgeChecker20000::OnEntry));
    }
    hasBadge = entry && s.entryAvailable && s.entryAvailable(entry);
    ReportResult(callback);
}

void BadgeChecker20000::OnEntry(bool loaded, Ref<Object> arrived)
{
    if (loaded && arrived)
        entry = arrived;
}

void BadgeChecker21000::Check(const BadgeCallback& callback) { ReportResult(callback); }

void BadgeChecker22000::Check(const BadgeCallback& callback)
{
    hasBadge = AskFlag(GetBadgeSources().mod5Sub11ListCheck);
    ReportResult(callback);
}
} // namespace Game
