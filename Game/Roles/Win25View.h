#pragma once
// The role-stat view of window 25: stat changes, its flag query and three values.
// The replies reach the training window through the hooks it installs while it exists; without
// them the operations record their calls (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Hook.h"

#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/Singleton.h"

#include <array>
#include <cstdint>
#include <functional>

namespace Game
{
class Win25View final : public Singleton<Win25View>
{
    ZORVO_CLASS(Win25View, Singleton<Win25View>)

    // The training window sets them while it is open; a reply that comes while it is closed finds
    // them empty and the view does nothing.
    static constexpr const char* kWhileOpen = "set by the training window while it is open";
    struct Hooks
    {
        Hook<void(const PrimaryAttrs& oldBlock, const PrimaryAttrs& newBlock)> statChange{"Win25View::Hooks", "statChange", kWhileOpen};
        Hook<void()> refreshReply{"Win25View::Hooks", "refreshReply", kWhileOpen};
        Hook<void(const std::array<uint16_t, 3>& ids)> optionsReceived{"Win25View::Hooks", "optionsReceived", kWhileOpen};
    };
    // Installs (or, with empty hooks, removes) the training window's reply hooks.
    static void InstallHooks(Hooks hooks);

    // The view while window 25 is loaded as it, else null.
    static Win25View* Find();
    // The change text of the five stat values (gains and losses in their colours).
    void ShowStatChange(const PrimaryAttrs& oldBlock, const PrimaryAttrs& newBlock);
    // Asks the module-4 flag cache for the view's id byte again.
    void RequeryFlags();
    // Stores three values and enables the view's controls again.
    void SetThreeValues(const System::Ref<System::Array<uint16_t>>& values);
};
} // namespace Game
