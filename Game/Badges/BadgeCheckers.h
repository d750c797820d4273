#pragma once
// The checker classes of the registry, one per registered key. Each asks its feature through
// BadgeSources.h; the three clock-dependent ones (18000, 19000, 20000) are polled.

#include "Game/Badges/BadgeChecker.h"
#include "Platform/Managed/Delegate.h"

namespace Game
{
// A checker that computes its badge at once from its source.
#define GAME_DECLARE_BADGE_CHECKER(Name)                                                         \
    class Name final : public BadgeChecker                                                       \
    {                                                                                            \
        ZORVO_CLASS(Name, BadgeChecker)                                                          \
        void Check(const BadgeCallback& callback) override;                                      \
    };

GAME_DECLARE_BADGE_CHECKER(BadgeChecker1000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker2000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker4000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker5000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker6000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker7000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker8000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker10000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker11000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker16000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker17000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker21000)
GAME_DECLARE_BADGE_CHECKER(BadgeChecker22000)
#undef GAME_DECLARE_BADGE_CHECKER

// Keeps the role filter's byte answer (255 until asked, and when it has none).
class BadgeChecker3000 final : public BadgeChecker
{
    ZORVO_CLASS(BadgeChecker3000, BadgeChecker)
    void Ctor();
    void Check(const BadgeCallback& callback) override;
    // The role index of the last answer (255: none). Alias: GetRoleIndex.
    uint8_t GetRoleIndex() const { return kept; }
    uint8_t kept = 0;
};

// Asks the main screen's activity condition (one question, kept there).
class BadgeChecker9000 final : public BadgeChecker
{
    ZORVO_CLASS(BadgeChecker9000, BadgeChecker)
    void Check(const BadgeCallback& callback) override;
    System::Ref<BadgeChecker> condition;
};

// The server-query checkers: Check keeps the callback and asks; the answer sets the badge and
// calls the kept callback once.
class BadgeQueryChecker : public BadgeChecker
{
    ZORVO_CLASS(BadgeQueryChecker, BadgeChecker)
    void Check(const BadgeCallback& callback) override;
    void OnAnswer(bool ok, uint32_t value);

protected:
    virtual bool Ask(const System::Ref<System::Action<bool, uint32_t>>& answer) = 0;
    virtual bool Decide(bool ok, uint32_t value) const = 0;

public:
    BadgeCallback pending;

private:
    // The answer handed to every query, made on the first: it refers to the checker without
    // holding it (checkers live as long as the registry).
    System::Ref<System::Action<bool, uint32_t>> answer;
};

class BadgeChecker13000_73 final : public BadgeQueryChecker
{
    ZORVO_CLASS(BadgeChecker13000_73, BadgeQueryChecker)
    bool Ask(const System::Ref<System::Action<bool, uint32_t>>& answer) override;
    bool Decide(bool ok, uint32_t value) const override;
};

class BadgeChecker12000_16 final : public BadgeQueryChecker
{
    ZORVO_CLASS(BadgeChecker12000_16, BadgeQueryChecker)
    bool Ask(const System::Ref<System::Action<bool, uint32_t>>& answer) override;
    bool Decide(bool ok, uint32_t value) const override;
};

class BadgeChecker12000_32 final : public BadgeQueryChecker
{
    ZORVO_CLASS(BadgeChecker12000_32, BadgeQueryChecker)
    bool Ask(const System::Ref<System::Action<bool, uint32_t>>& answer) override;
    bool Decide(bool ok, uint32_t value) const override;
};

class BadgeChecker18000 final : public BadgeChecker
{
    ZORVO_CLASS(BadgeChecker18000, BadgeChecker)
    void Ctor();
    void Check(const BadgeCallback& callback) override;
};

class BadgeChecker19000 final : public BadgeChecker
{
    ZORVO_CLASS(BadgeChecker19000, BadgeChecker)
    void Ctor();
    void Check(const BadgeCallback& callback) override;
};

// Loads module-15 entry 38 on its first check and keeps it; the badge is whether it is available.
class BadgeChecker20000 final : public BadgeChecker
{
    ZORVO_CLASS(BadgeChecker20000, BadgeChecker)
    static constexpr uint16_t kEntryId = 38;
    void Ctor();
    void Check(const BadgeCallback& callback) override;
    void OnEntry(bool loaded, System::Ref<System::Object> entry);
    System::Ref<System::Object> entry;
    bool asked = false;
};
} // namespace Game
