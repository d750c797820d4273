#pragma once
// Actions the player state prepares now and its caller runs later, each with an after-callback
// that runs when the action is done.

#include "Game/Records/ModuleRecords.h"
#include "Game/Records/PlayerStateRecords.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Game
{
// The travel of an order to its target, bought with entry 139 of the counters.
struct PendingQuery
{
    WrappedEntry Order{};
    // The entry's count when the query was answered.
    int32_t Count = 0;
    std::function<void(std::function<void()> after)> Action;
    void Run(std::function<void()> after) const
    {
        if (Action)
            Action(std::move(after));
    }
};

// The way to a destination, chosen when the step was built; run with a value (a step whose value
// does not fit in 32 bits travels through entry 136) and a walk flag.
struct PendingStep
{
    // Where the destination lies (scene, position, target) and its id.
    WalkTarget Place{};
    int32_t DestId = 0;
    // Entry 136's count when the step was built after a query (0 otherwise).
    int32_t Count = 0;
    std::function<void(int64_t value, bool walk, std::function<void()> after)> Action;
    void Run(int64_t value, bool walk, std::function<void()> after) const
    {
        if (Action)
            Action(value, walk, std::move(after));
    }
};

using PendingQueryCallback = std::function<void(std::shared_ptr<PendingQuery>)>;
// Null: no step for this destination.
using PendingStepCallback = std::function<void(std::shared_ptr<PendingStep>)>;
} // namespace Game
