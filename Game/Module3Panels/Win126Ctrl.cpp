#include "Game/Module3Panels/Win126Ctrl.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Module3Panels/Win18Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Text/TextArgs.h"
#include "Game/UI/GameUi.h"

#include <algorithm>

namespace Game
{
using namespace TextArgs;

void Win126Ctrl::OpenMenu(int32_t mode) { UIManager::Navigate(kWindowId, {mode}); }

void Win126Ctrl::OpenMenuWithMaterial(int32_t mode, int32_t material)
{
    materialIndex = material;
    OpenMenu(mode);
}

void Win126Ctrl::RebuildHiddenKinds()
{
    System::Ref<System::List<GrowthRow>> rows = ConfigTables::ListGrowthRows();
    if (!rows)
        return;
    hiddenKinds.clear();
    for (int32_t i = 0; i < rows->Count(); ++i)
        if ((*rows)[i].value4 != 0)
            hiddenKinds.push_back((*rows)[i].value4);
}

bool Win126Ctrl::IsKindOffered(int32_t kind) const
{
    return std::find(hiddenKinds.begin(), hiddenKinds.end(), kind) == hiddenKinds.end();
}

void Win126Ctrl::AddMenuEntry(std::vector<MenuEntry>& entries, const System::Ref<System::String>& text, std::function<void()> action)
{
    entries.push_back({text, std::move(action)});
}

std::vector<Win126Ctrl::MenuEntry> Win126Ctrl::BuildMenu(int32_t mode)
{
    std::vector<MenuEntry> entries;
    RebuildHiddenKinds();
    if (mode == 0)
        AddMenuEntry(entries, Text(21383), [] { Win18Ctrl::Instance()->OpenPage(1); });
    static const int32_t kKinds[] = {101, 110, 111, 112, 113, 114};
    for (int32_t i = 0; i < 6; ++i)
    {
        const int32_t kind = kKinds[i];
        if (!IsKindOffered(kind))
            continue;
        // The wearable kinds open as one category.
        const int32_t category = kind == 101 ? 0 : kind;
        std::function<void()> action;
        if (mode == 1)
        {
            const int32_t material = materialIndex;
            action = [category, material] { Win32Ctrl::Instance()->OpenWithMaterial(category, material); };
        }
        else
            action = [category] { Win32Ctrl::Instance()->Open(category); };
        AddMenuEntry(entries, Text(20860, Text(20194 + i)), std::move(action));
    }
    return entries;
}

GAME_DEFINE_CLASS(Win126Ctrl) {}
[[maybe_unused]] static const bool gWin126CtrlReset = (ReplySink::AddSeamReset(&Win126Ctrl::Release), true);
} // namespace Game
