#include "Game/Login/Windows/StartNoticeWindow.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_CLASS(Win58Cell)
{
    ZORVO_FIELDS(GAME_WIN58_CELL_FIELDS)
    ZORVO_CTOR();
}
GAME_DEFINE_CLASS(Win58View)
{
    ZORVO_FIELDS(GAME_WIN58_VIEW_FIELDS)
    ZORVO_METHOD(OnClose);
}

void Win58Cell::SetIndex(int32_t position)
{
    dataIndex = position;
    Ref<Win58View> view = UIManager::GetWindowAs<Win58View>(Win58View::kWindowId);
    const Ref<System::String> text = IsDead(view.Get()) ? nullptr : view->NoticeAt(position);
    if (!IsDead(root.Get()))
        root->SetActive(text.Get() != nullptr);
    if (!IsDead(label.Get()))
        label->set_text(text.Get() != nullptr ? text : System::String::Empty());
}

Ref<System::String> Win58View::PrefabName() { return System::String::New(u"Wn058StartNotices"); }

Hook<void()>& Win58View::ShowLoginPanel()
{
    static Hook<void()> show{"Win58View", "ShowLoginPanel"};
    return show;
}
// Made at load, so that the composition's check finds it before the first call.
[[maybe_unused]] const bool kShowLoginPanelMade = (Win58View::ShowLoginPanel(), true);

Ref<System::String> Win58View::NoticeAt(int32_t position) const
{
    return position >= 0 && position < static_cast<int32_t>(m_Notices.size()) ? m_Notices[static_cast<size_t>(position)] : nullptr;
}

void Win58View::OnShow(bool show)
{
    if (!show)
        return;
    // The text list holds only the rows with a text (an empty text leaves a row out); a row whose
    // text is absent shows nothing either.
    m_Notices.clear();
    if (const Ref<System::Array<TextListRow>> rows = ConfigTables::GetStartPopupData(); rows.Get() != nullptr)
        for (const TextListRow& row : *rows)
            if (row.text.Get() != nullptr && row.text->Length() > 0)
                m_Notices.push_back(row.text);
    if (!IsDead(closeButton.Get()))
    {
        System::WeakRef<Win58View> weak = Ref<Win58View>(this);
        closeButton->get_clickEvent()->RemoveAllListeners();
        closeButton->get_clickEvent()->AddListener(ZorvoEngine::ZorvoAction::New([weak] {
            if (Ref<Win58View> self = weak.Lock(); !IsDead(self.Get()))
                self->OnClose();
        }));
    }
    if (IsDead(list.Get()))
        return;
    // The window shows as it loads, before the list's own start has built its pool.
    list->EnsureInitialized();
    list->SetCount(static_cast<int32_t>(m_Notices.size()));
    list->RefreshItems();
}

void Win58View::OnClose()
{
    // The window is navigated to, from the login and from the settings in the game: closing it goes
    // back to what the navigation put away (the main window in the game), and the login window,
    // when it is the one shown, gets its panel back.
    UIManager::Dismiss(kWindowId);
    if (UIManager::IsShown(kWindowLogin) && ShowLoginPanel())
        ShowLoginPanel()();
}
} // namespace Game
