#pragma once
// Window 106 (the rankings) as its controller reaches it: the window (Game/Module15/Views)
// registers itself while it is set up.

#include "Game/Foundation/WindowFace.h"
#include "Platform/Managed/Object.h"

#include <cstdint>

namespace Game
{
class Win106Calls : public WindowFace<Win106Calls>
{
public:
    virtual void RefreshTree() = 0;
    virtual void RefreshRecords() = 0;
    virtual void RefreshOwnRecord() = 0;
    // The tree list animates an insertion or a removal of that many items at the clicked cell.
    virtual bool IsTreeAnimating() = 0;
    virtual void AnimateInsert(const System::Ref<System::Object>& cell, int32_t count) = 0;
    virtual void AnimateRemove(const System::Ref<System::Object>& cell, int32_t count) = 0;
    // The rewards button and the description line of the selected ranking.
    virtual void ShowRankingDetail(bool rewardsButton, int32_t descriptionText) = 0;
    // The active cell that shows the tree entry, null when none does.
    virtual System::Ref<System::Object> FindTreeCell(int32_t index) = 0;
};
} // namespace Game
