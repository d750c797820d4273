#pragma once
// What the market controller and the module-9 replies ask of window 74. The window (Win74Window,
// with its buy and sell pages) installs itself while it is loaded; Find answers it, else null.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/InstalledView.h"
#include "Platform/Managed/Object.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Game
{
class Win74View : public InstalledView<Win74View>
{
public:
    static Win74View* Find();

    // The current page's refresh (page operation 1) and enter (page operation 2).
    virtual void RefreshPage() = 0;
    virtual void EnterPage() = 0;
    virtual void HidePricePanel() = 0;
    // Whether the page shown is the sell page (the controller's mode follows the buy page's after a
    // listing's tip or share, while the sell page stays shown).
    virtual bool ShowsSellPage() { return false; }
    // The category tree (list 0): its animation, its row animations at a cell, its refresh, and
    // its cells with the tree row each shows (inactive cells left out).
    virtual bool IsTreeAnimating() = 0;
    virtual void AnimateTreeInsert(const System::Ref<ZorvoEngine::GameObject>& cell, int32_t count) = 0;
    virtual void AnimateTreeRemove(const System::Ref<ZorvoEngine::GameObject>& cell, int32_t count) = 0;
    virtual void RefreshTree() = 0;
    // The tree shown again after rows came or went, the row given (-1: none) brought into view.
    virtual void ShowTreeRow(int32_t row)
    {
        (void)row;
        RefreshTree();
    }
    virtual std::vector<std::pair<int32_t, System::Ref<ZorvoEngine::GameObject>>> TreeCells() = 0;
};
} // namespace Game
