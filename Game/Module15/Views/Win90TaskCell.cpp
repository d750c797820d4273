#include "Game/Module15/Views/Win90TaskCell.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module15/Views/Win90View.h"

#include "Game/EventScripts/ButtonBinding.h"
#include "Game/Module15/Win90Ctrl.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/UI/Cells/ItemTips.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using ZorvoEngine::UI::Text;

GAME_DEFINE_CLASS(Win90TaskCell)
{
    ZORVO_FIELDS(GAME_WIN90_TASK_CELL_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnButton);
    ZORVO_METHOD(OnRewardClick);
}

void Win90TaskCell::Ctor()
{
    binding = System::New<ButtonBinding>();
    binding->SetTag(-1);
}

void Win90TaskCell::Awake() { Bind(); }

void Win90TaskCell::Bind()
{
    if (bound)
        return;
    bound = true;
    const Ref<GameObject> go = get_gameObject();
    Layout::Bind(description, go, "Description");
    Layout::Bind(progress, go, "Progress");
    if (!itemSlots.Get() || itemSlots->GetLength() == 0)
        itemSlots = Win90SlotArray::New(kItemSlots);
    itemCells.assign(static_cast<size_t>(itemSlots->GetLength()), ItemCell{});
    for (int32_t i = 0; i < itemSlots->GetLength(); ++i)
    {
        Ref<ZorvoEngine::Transform> slot;
        Layout::Bind(slot, go, Layout::Numbered(kItemSlotPrefix, i, 2));
        if (IsDead((*itemSlots)[i].Get()) && !IsDead(slot.Get()))
            (*itemSlots)[i] = Ref<ZorvoEngine::Component>(slot.Get());
        if (IsDead((*itemSlots)[i].Get()))
            continue;
        ItemCell& cell = itemCells[static_cast<size_t>(i)];
        cell.root = (*itemSlots)[i]->get_gameObject();
        Layout::BindItemParts(cell);
        Ref<ZorvoEngine::UI::Button> button;
        Layout::Bind(button, cell.root, Layout::Numbered(kItemSlotPrefix, i, 2));
        cell.button = IsDead(button.Get()) ? nullptr : Ref<ZorvoEngine::Component>(button.Get());
    }
    Layout::Bind(extraButton, go, "ExtraButton");
    Layout::Bind(claimButton, go, "ClaimButton");
    Layout::Bind(claimedMark, go, "ClaimedMark");
    if (!labels.Get() || labels->GetLength() == 0)
    {
        labels = Win90TextArray::New(3);
        for (int32_t i = 0; i < 3; ++i)
            Layout::Bind((*labels)[i], go, Layout::Numbered("Label", i));
    }
}

void Win90TaskCell::SetIndex(int32_t index)
{
    // A row the list fills before it was first shown has not been awake yet.
    Bind();
    Ref<Win90View> view = GetComponentInSelfOrParents<Win90View>();
    if (!IsDead(view.Get()))
        view->OnListItem(index, get_gameObject());
}

void Win90TaskCell::SetDescription(const Ref<String>& text)
{
    if (!IsDead(description.Get()))
        description->set_text(text ? text : String::Empty());
}
Ref<String> Win90TaskCell::GetDescription() const { return IsDead(description.Get()) ? String::Empty() : description->get_text(); }

void Win90TaskCell::SetProgress(const Ref<String>& text)
{
    if (!IsDead(progress.Get()))
        progress->set_text(text ? text : String::Empty());
}
Ref<String> Win90TaskCell::GetProgress() const { return IsDead(progress.Get()) ? String::Empty() : progress->get_text(); }

void Win90TaskCell::SetClick(const Ref<GameObjectEventHandler>& handler, int32_t tag)
{
    if (!handler.Get())
        return;
    binding->SetTag(tag);
    binding->onClickWithTag = handler;
}

void Win90TaskCell::OnButton(int32_t code)
{
    if (binding.Get() && binding->onClickWithTag.Get())
        binding->onClickWithTag->Invoke(get_gameObject(), binding->GetTag() * 10 + code);
}

void Win90TaskCell::OnRewardClick(int32_t n)
{
    const Win90Task task = Win90Ctrl::Instance()->GetTaskByKey(static_cast<uint16_t>(key));
    GameUtil::ShowRewardEntry(task.rewardGroup, n);
}

void Win90TaskCell::ShowState(int32_t state)
{
    auto show = [](const Ref<ZorvoEngine::Component>& part, bool shown) {
        if (!IsDead(part.Get()))
            part->get_gameObject()->SetActive(shown);
    };
    show(Ref<ZorvoEngine::Component>(extraButton.Get()), false);
    show(Ref<ZorvoEngine::Component>(claimButton.Get()), state == 1);
    show(Ref<ZorvoEngine::Component>(claimedMark.Get()), state == 2);
    show(Ref<ZorvoEngine::Component>(progress.Get()), state < 2);
}
} // namespace Game
