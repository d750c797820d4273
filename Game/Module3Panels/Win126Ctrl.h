#pragma once
// The enhancement category menu (window 126): one entry per offered item-kind category (the
// wearable kinds together, kinds 110-114), the categories the growth table names left out; mode 0
// also leads to window 18, mode 1 passes a chosen material on to window 32.

#include "Game/Foundation/Singleton.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
class Win126Ctrl final : public Singleton<Win126Ctrl>
{
    ZORVO_CLASS(Win126Ctrl, Singleton<Win126Ctrl>)

public:
    static constexpr int32_t kWindowId = 126;

    struct MenuEntry
    {
        System::Ref<System::String> text;
        std::function<void()> action;
    };

    std::vector<uint8_t> hiddenKinds;
    int32_t materialIndex = 1;

    // Aliases: Open, OpenWindow.
    void OpenMenu(int32_t mode);
    void Open(int32_t mode) { OpenMenu(mode); }
    void OpenWindow(int32_t mode) { OpenMenu(mode); }
    void OpenMenuWithMaterial(int32_t mode, int32_t material);
    void RebuildHiddenKinds();
    bool IsKindOffered(int32_t kind) const;
    static void AddMenuEntry(std::vector<MenuEntry>& entries, const System::Ref<System::String>& text, std::function<void()> action);
    // The menu of a mode, as the window builds it.
    std::vector<MenuEntry> BuildMenu(int32_t mode);
};
} // namespace Game
