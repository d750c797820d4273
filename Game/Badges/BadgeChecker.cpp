#include "Game/Badges/BadgeChecker.h"

#include "Game/Foundation/GameClasses.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
GAME_DEFINE_CLASS(BadgeChecker)
{
    ZORVO_METHOD(Recheck)
}
GAME_DEFINE_CLASS(EmptyBadgeChecker) {}

void BadgeChecker::Recheck() { Check(nullptr); }

void BadgeChecker::ReportResult(const BadgeCallback& callback) const
{
    if (callback)
        callback->Invoke(hasBadge);
}
} // namespace Game
