#pragma once
// A list of many equal items on its content object: one clone of the item template per entry,
// with only the items near the current position active. An item is filled through the owner's
// callback the first time it becomes visible; each frame the current index follows the content's
// position by at most one step.

#include "Game/Behaviour/GameBehaviour.h"
#include "Platform/Managed/Array.h"

#include <functional>

namespace Game
{
#define GAME_VIRTUAL_ITEM_LIST_FIELDS(F)                                                         \
    F(int32_t, itemCount, Private)                                                               \
    F(float, itemSpacing, Private)                                                               \
    F(System::Boolean, horizontal, Private)                                                      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, items, Private)          \
    F(System::Ref<System::Array<System::Boolean>>, filled, Private)                              \
    F(System::Ref<ZorvoEngine::GameObject>, itemTemplate, Private)                               \
    F(float, startPosition, Private)                                                             \
    F(System::Boolean, isActive, Private)                                                        \
    F(int32_t, visibleCount, Private)                                                            \
    F(int32_t, extraCallsPerItem, Private)                                                       \
    F(int32_t, currentIndex, Private)                                                            \
    F(int32_t, pendingMove, Private)

class VirtualItemList final : public GameBehaviour
{
    ZORVO_CLASS(VirtualItemList, GameBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_VIRTUAL_ITEM_LIST_FIELDS)

public:
    using FillItemHandler = std::function<void(int32_t index, const System::Ref<ZorvoEngine::GameObject>& item)>;
    using ExtraFillHandler = std::function<void(int32_t index, int32_t n)>;
    using Items = System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>;
    // Items before the current one that stay active, and after the visible ones.
    static constexpr int32_t kKeepBefore = 4;
    static constexpr int32_t kKeepAfter = 3;
    static constexpr const char16_t* kItemNameFormat = u"{0}";
    // The message AskParent sends to the parent object.
    static constexpr const char16_t* kParentMessage = u"OnVirtualListRequest";

    void Setup(float spacing, const System::Ref<ZorvoEngine::GameObject>& itemTemplateObject, FillItemHandler fill,
               bool isHorizontal, int32_t visible);
    void SetupWithExtra(float spacing, const System::Ref<ZorvoEngine::GameObject>& itemTemplateObject, FillItemHandler fill,
                        ExtraFillHandler extra, bool isHorizontal, int32_t visible, int32_t extraCalls);
    // A negative count changes nothing.
    Items SetCount(int32_t n);
    // Null for a negative count. A list without items is built instead.
    Items Resize(int32_t n);
    void JumpTo(int32_t index);
    void RefreshActiveItems();
    void RefreshAround(int32_t index);
    void AskParent();
    void Update();

    bool IsInWindow(int32_t index) const
    {
        return index >= currentIndex - kKeepBefore && index < currentIndex + visibleCount + kKeepAfter;
    }
    int32_t GetCurrentIndex() const { return currentIndex; }
    int32_t GetItemCount() const { return itemCount; }
    const Items& GetItems() const { return items; }

private:
    void Build();
    void Fill(int32_t index);
    void RefreshVisibility();
    // A clone of the template, i steps along the list from a base position.
    System::Ref<ZorvoEngine::GameObject> MakeItem(int32_t i, float base);
    float ContentAxis() const;
    void SetContentAxis(float value);
    void SizeContent(int32_t count);
    FillItemHandler m_Fill;
    ExtraFillHandler m_Extra;
};
} // namespace Game
