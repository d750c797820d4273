#pragma once
// Window 106 (the rankings) as its controller drives it.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win106View final : public Singleton<Win106View>
{
    ZORVO_CLASS(Win106View, Singleton<Win106View>)

    static Win106View* Find();
    void RefreshTree();
    void RefreshRecords();
    void RefreshOwnRecord();
    // The tree list animates an insertion or a removal of that many items at the clicked cell.
    bool treeAnimating = false;
    bool IsTreeAnimating() const { return treeAnimating; }
    void AnimateInsert(const System::Ref<System::Object>& cell, int32_t count);
    void AnimateRemove(const System::Ref<System::Object>& cell, int32_t count);
    // The rewards button and the description line of the selected ranking.
    void ShowRankingDetail(bool rewardsButton, int32_t descriptionText);
    // The active cell that shows the tree entry, null when none does.
    System::Ref<System::Object> FindTreeCell(int32_t index);
};
} // namespace Game
