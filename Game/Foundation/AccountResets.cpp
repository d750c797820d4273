#include "Game/Foundation/AccountResets.h"

#include "Runtime/Utilities/Log.h"

#include <map>

namespace Game
{
namespace
{
std::map<std::string, std::function<void()>>& AccountResetTable()
{
    static auto* table = new std::map<std::string, std::function<void()>>();
    return *table;
}
} // namespace

void AccountResets::Register(const std::string& controller, std::function<void()> reset)
{
    if (reset)
        AccountResetTable()[controller] = std::move(reset);
    else
        AccountResetTable().erase(controller);
}

bool AccountResets::IsRegistered(const std::string& controller) { return AccountResetTable().count(controller) != 0; }

void AccountResets::RunInOrder(const std::vector<std::string>& order)
{
    for (const std::string& name : order)
    {
        auto it = AccountResetTable().find(name);
        if (it == AccountResetTable().end())
        {
            LogString("No per-account reset of " + name + " is built.");
            continue;
        }
        // A reset may register or remove others: run a copy.
        std::function<void()> reset = it->second;
        reset();
    }
}
} // namespace Game
