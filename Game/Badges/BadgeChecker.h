#pragma once
// The badge checkers: small objects that ask one feature whether something is waiting there and
// keep the answer, so that a list entry leading to that feature can show its badge. A checker is
// named by its key (kind, sub); the registry (BadgeCheckerRegistry.h) holds one object per key.

#include "Platform/Managed/Object.h"

#include <cstdint>

namespace System
{
template<class... A>
class Action;
}

namespace Game
{
struct BadgeKey
{
    int32_t kind = 0;
    int32_t sub = 0;
    friend bool operator==(const BadgeKey&, const BadgeKey&) = default;
};

// A check's answer, handed to the caller's callback; it may never be called (see Check).
using BadgeCallback = System::Ref<System::Action<bool>>;

class BadgeChecker : public System::Object
{
    ZORVO_CLASS(BadgeChecker, System::Object)

    // Recomputes the badge from the checker's source. Checkers that ask the server keep the callback
    // and call it once when the answer arrives; the others answer at once, and some of them never
    // call the callback: a caller that needs the answer now reads HasBadge right after.
    virtual void Check(const BadgeCallback& callback) = 0;

    bool HasBadge() const { return hasBadge; }
    // Clock-dependent checkers: the registry checks them again every poll interval.
    bool IsPolled() const { return polled; }
    // Calls the callback with the badge, when there is a callback.
    void ReportResult(const BadgeCallback& callback) const;
    // A check with no callback (also the checker's entry as a listener of a kind channel).
    void Recheck();

    // The last check's answer; false until a check sets it.
    bool hasBadge = false;
    // Set by the constructors of the polled checkers.
    bool polled = false;
};

// The checker of every key without one of its own: it never shows a badge and never calls back.
class EmptyBadgeChecker final : public BadgeChecker
{
    ZORVO_CLASS(EmptyBadgeChecker, BadgeChecker)

    void Check(const BadgeCallback&) override {}
};
} // namespace Game
