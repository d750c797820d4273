#include "Tools/GameSample/explorer/ExploreFloatWatch.h"

#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreFloats.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"

#include <vector>

namespace GameExplore
{
namespace
{
using System::Ref;
namespace Order = Game::Ui::DrawOrder;

std::string Words(const Ref<ZorvoEngine::UI::Text>& text)
{
    return text && text->get_gameObject()->get_activeInHierarchy() && text->get_text() ? text->get_text()->ToUtf8() : std::string();
}
} // namespace

std::string FloatUnderInterfaceNow()
{
    if (!Game::Ui::UIManager::HasInstance())
        return {};
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    Ref<Game::UIWindow> battle = ui->GetWindow(Game::BattleWindow::kWindowId);
    if (!battle || !battle->IsShown())
        return {};
    // The popups shown over the figures: the lines of their bodies, where they stand now.
    std::vector<DrawnPart> texts;
    std::vector<Ref<ZorvoEngine::Transform>> todo{battle->CachedGameObject()->get_transform()};
    while (!todo.empty())
    {
        Ref<ZorvoEngine::Transform> t = todo.back();
        todo.pop_back();
        if (!t || !t->get_gameObject()->get_activeInHierarchy())
            continue;
        if (Ref<Game::BattlePopup> popup = t->get_gameObject()->GetComponent<Game::BattlePopup>(); popup && popup->target)
        {
            const std::string words = Words(popup->mainText) + (Words(popup->subText).empty() ? "" : " " + Words(popup->subText));
            for (const Ref<ZorvoEngine::UI::Text>& line : {popup->mainText, popup->subText})
                if (Order::ScreenBox box; !Words(line).empty() && Order::RectOnScreen(line->get_gameObject(), box))
                    texts.push_back(PartOnScreen(words, box));
            continue;
        }
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            todo.push_back(t->GetChild(i));
    }
    if (texts.empty())
        return {};
    std::vector<DrawnPart> controls;
    for (const Order::ShownControl& shown : ui->ControlsTakingTaps(Game::BattleWindow::kWindowId))
        controls.push_back(PartOnScreen(std::to_string(shown.window) + "/" + GameWalk::NameOf(shown.control), shown.box));
    return FloatUnderInterface(texts, controls);
}

std::string MapLabelUnderPanelNow()
{
    if (!Game::Ui::UIManager::HasInstance())
        return {};
    Ref<Game::Win41Window> map = System::As<Game::Win41Window>(Game::Ui::UIManager::Instance()->GetWindow(Game::Win41Window::kWindowId));
    if (!map || !map->IsShown())
        return {};
    const auto onScreen = [](const std::vector<Ref<ZorvoEngine::GameObject>>& parts) {
        std::vector<DrawnPart> drawn;
        for (const Ref<ZorvoEngine::GameObject>& part : parts)
            if (Order::ScreenBox box; Order::RectOnScreen(part, box))
            {
                const std::string words = Words(part->GetComponent<ZorvoEngine::UI::Text>());
                drawn.push_back(PartOnScreen("41/" + GameWalk::NameOf(part) + (words.empty() ? "" : " (\"" + words + "\")"), box));
            }
        return drawn;
    };
    const std::vector<DrawnPart> panels = onScreen(map->DetailPanelsShown());
    return panels.empty() ? std::string() : MapLabelUnderPanel(onScreen(map->MapLabelsShown()), panels);
}
} // namespace GameExplore
