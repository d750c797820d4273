#pragma once
// The view of window 36 (the condition watch): its mode (0 or 1), its current page, its scroll
// lists, its detail panel and its list page.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h).

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win36DetailPanel;
class Win36ListView;

class Win36View final : public Singleton<Win36View>
{
    ZORVO_CLASS(Win36View, Singleton<Win36View>)

    // The view while window 36 is loaded as it, else null.
    static Win36View* Find();
    int32_t mode = 0;
    int32_t currentPage = 0;
    // Whether the page's sub-view is the list page.
    bool listPageShown = true;

    // The detail panel (it exists with the view) and the list page (null while the page shows another
    // sub-view).
    Win36DetailPanel* GetDetailPanel();
    Win36ListView* GetListView();
    // Re-runs the item update of the cells of scroll list 0, 1 or 2.
    void RefreshListItems(int32_t list);
};
} // namespace Game
