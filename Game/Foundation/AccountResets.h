#pragma once
// The per-account resets of the feature controllers: each controller registers, under its name, what
// forgets its account's state; the return to the login screen runs them in its fixed order. A
// controller without a registered reset is named in the log instead.

#include <functional>
#include <string>
#include <vector>

namespace Game
{
namespace AccountResets
{
// Replaces the controller's reset (null removes it).
void Register(const std::string& controller, std::function<void()> reset);
// Registers the reset that calls `reset` (Reset by default) on the controller's singleton when one
// is live; none is created for it.
template<class Controller>
void RegisterInstanceReset(const std::string& controller, void (Controller::*reset)() = &Controller::Reset)
{
    Register(controller, [reset] {
        if (Controller::HasInstance())
            ((*Controller::Instance()).*reset)();
    });
}
bool IsRegistered(const std::string& controller);
// Runs the resets of the controllers in this order; each missing one logs
// "No per-account reset of <controller> is built.".
void RunInOrder(const std::vector<std::string>& order);
// Runs, by name, every registered reset that the order does not name: what a new login forgets
// beyond the controllers' fixed list (the small map a view borrowed, ...), which would otherwise be
// registered and never run.
void RunUnlisted(const std::vector<std::string>& order);
} // namespace AccountResets

// The periodic resets of the feature controllers (the player state's daily reset runs them after its
// own, in its fixed order), registered and run as the per-account ones; a controller without one is
// passed over.
namespace PeriodicResets
{
void Register(const std::string& controller, std::function<void()> reset);
void RunInOrder(const std::vector<std::string>& order);
} // namespace PeriodicResets
} // namespace Game
