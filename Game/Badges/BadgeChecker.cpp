#include "Game/Badges/BadgeChecker.h"

#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Runtime.h"

namespace Game
{
ZORVO_DEFINE_CLASS_IN(BadgeChecker, "Assembly-CSharp.dll", "", "BadgeChecker")
{
    ZORVO_METHOD(Recheck)
}
ZORVO_DEFINE_CLASS_IN(EmptyBadgeChecker, "Assembly-CSharp.dll", "", "EmptyBadgeChecker") {}

void BadgeChecker::Recheck() { Check(nullptr); }

void BadgeChecker::ReportResult(const BadgeCallback& callback) const
{
    if (callback)
        callback->Invoke(hasBadge);
}
} // namespace Game
