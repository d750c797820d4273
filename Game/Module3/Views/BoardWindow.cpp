#include "Game/Module3/Views/BoardWindow.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module3/Win777Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace ViewWidgets;
using System::Array;
using ImageArray = Array<Ref<ZorvoEngine::UI::Image>>;
using TextArray = Array<Ref<ZorvoEngine::UI::Text>>;

GAME_DEFINE_CLASS(Win777View)
{
    ZORVO_FIELDS(GAME_WIN777_VIEW_FIELDS)
    ZORVO_CTOR();
    ZORVO_METHOD(OnButton);
    ZORVO_METHOD(Update);
}

void RegisterBoardWindowScripts() { Win777View::StaticClass(); }

int32_t Win777View::spinState = 0;

void Win777View::Ctor()
{
    slotIcons = ImageArray::New(Win777Ctrl::kSlots);
    slotFrames = ImageArray::New(Win777Ctrl::kSlots);
    slotMarks = ImageArray::New(Win777Ctrl::kSlots);
    topIcons = ImageArray::New(kTopSlots);
    topFrames = ImageArray::New(kTopSlots);
    slotTexts = TextArray::New(kTextSlots);
    slotLabels = TextArray::New(kTextSlots);
}

Ref<String> Win777View::GetWindowName() { return String::New(u"Wn777Board"); }

void Win777View::OnInit() { Win777Board::Install(this); }

void Win777View::OnDestroy()
{
    Win777Board::Uninstall(this);
    UIWindow::OnDestroy();
}

void Win777View::OnShow(bool shown)
{
    if (shown)
        Win777Ctrl::Instance()->SendInfo();
}

void Win777View::OnButton(int32_t button)
{
    switch (button)
    {
    case 0: UIManager::Dismiss(kWindowId); break;
    case 1:
        spinState = 1;
        Win777Ctrl::Instance()->SendDraw();
        break;
    case 2: Win777Ctrl::Instance()->SendNewBoard(); break;
    default: break;
    }
}

void Win777View::Update()
{
    if (spinState == 1)
        StepRun();
}

void Win777View::Refresh()
{
    SetActive(board, true);
    const Win777Ctrl* ctrl = Win777Ctrl::Instance();
    for (int32_t i = 0; i < Win777Ctrl::kSlots; ++i)
    {
        const BoardSlotRow& slot = ctrl->slotRows[static_cast<size_t>(i)];
        const ItemRow item = ConfigTables::GetItemRow(slot.GetItemId());
        const Ref<System::Object> icon = item.id != 0 ? GameUtil::GetItemIcon(item.id) : nullptr;
        const Ref<System::Object> frame = GameUtil::GetQualitySprite(item.quality);
        if (item.id != 0)
            SetSprite(At(slotIcons, i), icon);
        SetSprite(At(slotFrames, i), frame);
        if (item.kind != 0 && i < kTopSlots)
        {
            SetSprite(At(topIcons, i), icon);
            SetSprite(At(topFrames, i), frame);
        }
        if (i < kTextSlots && item.id != 0)
        {
            SetText(At(slotTexts, i), String::Concat(GameText::GetText(static_cast<int32_t>(item.nameTextId)), String::New(kAmountSeparator),
                                                     String::Format(u"{0}", slot.GetAmount())));
            SetText(At(slotLabels, i), Win777Ctrl::GetLabelText(slot.GetLabelKind()));
        }
    }
}

void Win777View::StepRun()
{
    Win777Ctrl* ctrl = Win777Ctrl::Instance();
    for (int32_t i = 0; slotMarks.Get() && i < slotMarks->GetLength(); ++i)
        if (Ref<ZorvoEngine::UI::Image> mark = (*slotMarks)[i]; !IsDead(mark.Get()))
            mark->get_gameObject()->SetActive(i == ctrl->cursor);
    if (ctrl->cursor <= 14)
        ++ctrl->cursor;
}
} // namespace Game
