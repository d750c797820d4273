#pragma once
// A row of window 90's task list: one day task's description and progress, its reward items, the
// claim button of a task ready to claim and the mark of a claimed one. The claim button reports
// the task key through the handler the window installs; a reward item opens its tip (a role: the
// role picker). Widgets the row's layout leaves unassigned are found once by their child names.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Records/GameDelegates.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Lists/RecyclingScrollList.h"
#include "ScriptingAPI/UI/UIComponentBase.h"

#include <vector>

namespace Game
{
class ButtonBinding;

using Win90TextArray = System::Array<System::Ref<ZorvoEngine::UI::Text>>;
using Win90SlotArray = System::Array<System::Ref<ZorvoEngine::Component>>;

#define GAME_WIN90_TASK_CELL_FIELDS(F)                                                           \
    F(System::Ref<ButtonBinding>, binding, Public)                                               \
    F(int16_t, key, Public)                                                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, description, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, progress, Public)                                      \
    F(System::Ref<Win90SlotArray>, itemSlots, Public)                                            \
    F(System::Ref<ZorvoEngine::UI::Button>, extraButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Button>, claimButton, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, claimedMark, Public)                                  \
    F(System::Ref<Win90TextArray>, labels, Public)

class Win90TaskCell final : public ZorvoEngine::UI::UIComponentBase, public IScrollListItem
{
    ZORVO_CLASS(Win90TaskCell, ZorvoEngine::UI::UIComponentBase)
    ZORVO_DECLARE_FIELDS(GAME_WIN90_TASK_CELL_FIELDS)

public:
    static constexpr int32_t kItemSlots = 3;
    // The item slots' names: the prefix and the position with two digits.
    static constexpr const char* kItemSlotPrefix = "ItemSlot";

    void Ctor();
    void Awake() override;
    void Bind();
    // The list's row: the window above fills it.
    void SetIndex(int32_t index) override;
    void SetDescription(const System::Ref<System::String>& text);
    System::Ref<System::String> GetDescription() const;
    void SetProgress(const System::Ref<System::String>& text);
    System::Ref<System::String> GetProgress() const;
    System::Ref<ZorvoEngine::GameObject> GetGameObject() { return get_gameObject(); }
    // With a handler: it and the tag (the task key) are kept; without one nothing changes.
    void SetClick(const System::Ref<GameObjectEventHandler>& handler, int32_t tag);
    // A row button's click with its code: the handler hears the object and tag × 10 + code.
    void OnButton(int32_t code);
    void OnRewardClick(int32_t n);
    // -1 (unresolved), 0 (open), 1 (claimable) or 2 (claimed).
    void ShowState(int32_t state);
    std::vector<ItemCell>& ItemCells() { return itemCells; }

private:
    std::vector<ItemCell> itemCells;
    bool bound = false;
};
} // namespace Game
