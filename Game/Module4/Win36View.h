#pragma once
// Window 36 as its controllers and the replies see it: one window of two features chosen by the
// mode it is opened with (0 tasks and titles, 1 the timed-slot activity), each shown by a panel of
// its own (Game/Module4/Win36Panels.h). The window on its prefab (Game/Module4/Views) implements
// this face; Find answers it while window 36 is loaded as that window.

#include "Game/Data/Rows/FeatureRows.h"

#include <cstdint>
#include <vector>

namespace Game
{
// A title of the title table: id, the player flag that owns it, emblem number, two stat bonuses and
// the colour code of its name.
using TitleRow = Win36Row;
inline uint16_t TitleOwnedFlag(const TitleRow& row) { return row.value2; }
inline uint8_t TitleEmblem(const TitleRow& row) { return row.shownValue; }
inline uint8_t TitleStat1(const TitleRow& row) { return row.value4; }
inline uint16_t TitleValue1(const TitleRow& row) { return row.value5; }
inline uint8_t TitleStat2(const TitleRow& row) { return row.value6; }
inline uint16_t TitleValue2(const TitleRow& row) { return row.value7; }

class Win36TaskPanel;
class Win36ActivityPanel;

class Win36View
{
public:
    static constexpr int32_t kWindowId = 36;

    virtual ~Win36View() = default;
    // The window while window 36 is loaded as this view, else null.
    static Win36View* Find();

    // 0 or 1 once shown, 255 before.
    virtual int32_t GetMode() const = 0;
    // The task panel's category and milestone lists drawn again.
    virtual void RefreshLists() = 0;
    // After a confirmed claim: the milestone list of the current panel.
    virtual void RefreshAfterClaim() = 0;
    // The current page's tasks filtered again (the task panel's category).
    virtual void ReloadPage() = 0;
    virtual void SetTabBadge(int32_t tab, bool shown) = 0;
    // The titles the title tab lists.
    virtual const std::vector<TitleRow>& GetTitleList() const = 0;
    // The panel in use when it is that panel, else null.
    virtual Win36TaskPanel* GetTaskPanel() = 0;
    virtual Win36ActivityPanel* GetActivityPanel() = 0;
};
} // namespace Game
