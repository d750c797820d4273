#include "Game/BagWindows/Win89View.h"

#include "Game/BagWindows/BagWidgets.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Module4/Win89Ctrl.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win89View)
{
    ZORVO_FIELDS(GAME_WIN89_VIEW_FIELDS)
    ZORVO_METHOD(OnConfirm);
    ZORVO_METHOD(OnClose);
}

void Win89View::OnInit()
{
    if (!IsDead(list.Get()))
        list->EnsureInitialized();
}

void Win89View::OnShow(bool shown)
{
    if (!shown)
        return;
    Win89Ctrl* preview = Win89Ctrl::Instance();
    BagWidgets::SetText(titleText, preview->title);
    BagWidgets::SetText(firstText, preview->text);
    const bool hasText = !String::IsNullOrEmpty(preview->text);
    const bool hasExtra = !String::IsNullOrEmpty(preview->extraText);
    BagWidgets::Show(paragraphArea, hasText || hasExtra);
    // The last rule that applies decides.
    Vector2 size{450, 270}, position{0, 125};
    if (hasText)
    {
        size = Vector2{450, 300}, position = Vector2{0, 140};
        BagWidgets::SetText(secondText, preview->extraText);
    }
    if (hasExtra)
        size = Vector2{450, 345}, position = Vector2{0, 155};
    if (preview->hasConfirm)
        size = Vector2{450, 405}, position = Vector2{0, 200};
    if (!IsDead(frame.Get()))
    {
        frame->set_sizeDelta(size);
        frame->set_anchoredPosition(position);
    }
    BagWidgets::Show(confirmObject, preview->hasConfirm);
    if (!IsDead(list.Get()))
    {
        list->ScrollToIndex(0);
        list->SetGridCount(4, static_cast<int32_t>(preview->items.size()));
        list->RefreshItems();
        if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(list->get_transform()))
            rect->set_anchoredPosition(Vector2{1, 1});
    }
    if (!IsDead(listScroll.Get()))
        listScroll->set_enabled(preview->items.size() > 8);
}

void Win89View::OnConfirm() { Win89Ctrl::Instance()->OnConfirm(); }
void Win89View::OnClose() { Win89Ctrl::Instance()->OnClose(); }
} // namespace Game
