#include "Game/Module3Panels/Views/EnhanceMenuWindow.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/TextureLoader.h"
#include "Game/Module3Panels/Win126Ctrl.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/UI/RawImage.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_CLASS(Win126View)
{
    ZORVO_FIELDS(GAME_WIN126_VIEW_FIELDS)
    ZORVO_METHOD(OnBack);
}

void RegisterEnhanceMenuWindowScripts() { Win126View::StaticClass(); }

Ref<String> Win126View::GetWindowName() { return String::New(u"Wn126EnhanceMenu"); }

void Win126View::OnShowWithParams(const WindowArgs& args)
{
    ShowMenu(args.Get() && args->GetLength() > 0 ? (*args)[0] : 0);
}

void Win126View::OnBack() { UIManager::Back(); }

void Win126View::ShowMenu(int32_t mode)
{
    m_Mode = mode;
    const std::vector<Win126Ctrl::MenuEntry> entries = Win126Ctrl::Instance()->BuildMenu(mode);
    const int32_t count = entryButtons.Get() ? entryButtons->GetLength() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<ZorvoEngine::UI::Button> button = (*entryButtons)[i];
        if (IsDead(button.Get()))
            continue;
        const bool used = i < static_cast<int32_t>(entries.size());
        button->get_gameObject()->SetActive(used);
        if (!used)
            continue;
        const Win126Ctrl::MenuEntry& entry = entries[size_t(i)];
        SetText(button->get_gameObject()->GetComponentInSelfOrChildren<ZorvoEngine::UI::Text>(), entry.text);
        std::function<void()> action = entry.action;
        Listen(button, [action] {
            if (action)
                action();
        });
    }
    SetText(titleText, GameText::GetText(kTitleText));
    SetText(captionText, GameText::GetText(kCaptionText));
    if (!IsDead(picture.Get()))
        TextureLoader::LoadToImage(String::New(kPicture), picture, true, nullptr);
}
} // namespace Game
