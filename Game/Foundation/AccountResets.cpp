#include "Game/Foundation/AccountResets.h"

#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <map>

namespace Game
{
namespace
{
using ResetTable = std::map<std::string, std::function<void()>>;

ResetTable& AccountResetTable()
{
    static auto* table = new ResetTable();
    return *table;
}

ResetTable& PeriodicResetTable()
{
    static auto* table = new ResetTable();
    return *table;
}

void RegisterReset(ResetTable& table, const std::string& controller, std::function<void()> reset)
{
    if (reset)
        table[controller] = std::move(reset);
    else
        table.erase(controller);
}

// Runs the reset registered under `name`, if any; answers whether there was one. A reset may register
// or remove others: a copy runs.
bool RunReset(const ResetTable& table, const std::string& name)
{
    auto it = table.find(name);
    if (it == table.end())
        return false;
    std::function<void()> reset = it->second;
    reset();
    return true;
}
} // namespace

void AccountResets::Register(const std::string& controller, std::function<void()> reset)
{
    RegisterReset(AccountResetTable(), controller, std::move(reset));
}

void PeriodicResets::Register(const std::string& controller, std::function<void()> reset)
{
    RegisterReset(PeriodicResetTable(), controller, std::move(reset));
}

void PeriodicResets::RunInOrder(const std::vector<std::string>& order)
{
    for (const std::string& name : order)
        RunReset(PeriodicResetTable(), name);
}

bool AccountResets::IsRegistered(const std::string& controller) { return AccountResetTable().count(controller) != 0; }

void AccountResets::RunInOrder(const std::vector<std::string>& order)
{
    for (const std::string& name : order)
        if (!RunReset(AccountResetTable(), name))
            LogString("No per-account reset of " + name + " is built.");
}

void AccountResets::RunUnlisted(const std::vector<std::string>& order)
{
    // The names first: a reset may register or remove others.
    std::vector<std::string> names;
    for (const auto& [name, reset] : AccountResetTable())
        if (std::find(order.begin(), order.end(), name) == order.end())
            names.push_back(name);
    for (const std::string& name : names)
        RunReset(AccountResetTable(), name);
}
} // namespace Game
