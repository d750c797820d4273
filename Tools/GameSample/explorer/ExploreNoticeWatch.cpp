#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"

#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/explorer/ExploreNotices.h"

#include <vector>

namespace GameExplore
{
namespace
{
using System::Ref;
namespace Order = Game::Ui::DrawOrder;

} // namespace

DrawnPart PartOnScreen(const std::string& name, const Order::ScreenBox& box)
{
    DrawnPart p;
    p.name = name;
    p.left = box.left, p.top = box.top, p.right = box.right, p.bottom = box.bottom;
    return p;
}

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
                tips.push_back(PartOnScreen(slot->text && slot->text->get_text() ? slot->text->get_text()->ToUtf8() : std::string(), box));
    if (tips.empty())
        return {};
    std::vector<DrawnPart> controls;
    for (const Order::ShownControl& shown : ui->ControlsTakingTaps(Game::NoticeWindow::kWindowId))
        controls.push_back(PartOnScreen(std::to_string(shown.window) + "/" + GameWalk::NameOf(shown.control), shown.box));
    return NoticeOverControl(tips, controls);
}
} // namespace GameExplore
