#pragma once
// The flags of the main window's panel (the group mark, the sign-in flag) and its redraw.
// Declared for its callers; until its feature is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class MainPanelCtrl final : public Singleton<MainPanelCtrl>
{
    ZORVO_CLASS(MainPanelCtrl, Singleton<MainPanelCtrl>)

    bool groupMark = false;
    uint8_t signInFlag = 0;
    // Stores the group mark and redraws the panel.
    void SetGroupMark(bool flag);
    void Refresh();
};
} // namespace Game
