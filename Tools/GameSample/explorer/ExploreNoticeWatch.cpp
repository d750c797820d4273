#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"

#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreNotices.h"

#include <vector>

namespace GameExplore
{
namespace
{
using System::Ref;
namespace Order = Game::Ui::DrawOrder;

DrawnPart PartAt(const std::string& name, const Order::ScreenBox& box)
{
    DrawnPart p;
    p.name = name;
    p.left = box.left, p.top = box.top, p.right = box.right, p.bottom = box.bottom;
    return p;
}

void ControlsOf(int32_t window, const Ref<ZorvoEngine::GameObject>& root, std::vector<DrawnPart>& out)
{
    std::vector<Ref<ZorvoEngine::Transform>> todo{root->get_transform()};
    while (!todo.empty())
    {
        Ref<ZorvoEngine::Transform> t = todo.back();
        todo.pop_back();
        if (!t || !t->get_gameObject()->get_activeSelf())
            continue;
        if (Ref<ZorvoEngine::UI::Selectable> c = t->get_gameObject()->GetComponent<ZorvoEngine::UI::Selectable>();
            c && c->get_enabled() && c->get_interactable())
            if (Order::ScreenBox box; Order::RectOnScreen(t->get_gameObject(), box))
                out.push_back(PartAt(std::to_string(window) + "/" + t->get_gameObject()->get_name()->ToUtf8(), box));
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            todo.push_back(t->GetChild(i));
    }
}
} // namespace

std::string NoticeOverControlNow()
{
    if (!Game::Ui::UIManager::HasInstance())
        return {};
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    Ref<Game::NoticeWindow> notices = System::As<Game::NoticeWindow>(ui->GetWindow(Game::NoticeWindow::kWindowId));
    if (!notices || !notices->IsShown())
        return {};
    std::vector<DrawnPart> tips;
    for (int32_t i = 0; i < 2; ++i)
        if (Ref<Game::NoticeWindow::TipSlot> slot = notices->GetTipSlot(i); slot && slot->IsVisible() && slot->root)
            if (Order::ScreenBox box; Order::RectOnScreen(slot->root->get_gameObject(), box))
                tips.push_back(PartAt(slot->text && slot->text->get_text() ? slot->text->get_text()->ToUtf8() : std::string(), box));
    if (tips.empty())
        return {};
    std::vector<DrawnPart> controls;
    for (const Order::Placed& placed : ui->DrawingOrder())
        if (placed.id != Game::NoticeWindow::kWindowId && placed.takesTaps && ui->StandingOf(placed.id) != Order::Standing::Guide)
            if (Ref<Game::UIWindow> window = ui->GetWindow(placed.id); window.Get() && window->CachedGameObject())
                ControlsOf(placed.id, window->CachedGameObject(), controls);
    return NoticeOverControl(tips, controls);
}
} // namespace GameExplore
