#include "Tools/GameSample/explorer/ExploreFloatWatch.h"

#include "Game/Battle/Ui/BattlePopup.h"
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/MainScreen/BattleWindow.h"
#include "Game/MainScreen/Map/Win41Window.h"
#include "Game/Scene/HomeSceneManager.h"
#include "Game/Scene/SceneActor.h"
#include "Game/Scene/TouchCameraCtrl.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Framework/UIDrawOrder.h"
#include "Game/UI/Framework/UIManager.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tools/GameSample/explorer/ExploreFloats.h"
#include "Tools/GameSample/explorer/ExploreNames.h"
#include "Tools/GameSample/explorer/ExploreNoticeWatch.h"
#include "Tools/GameSample/walk/WalkInput.h"

#include <algorithm>
#include <cmath>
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

// Where a figure of the scene stands on the screen (pixels, y down) through the scene's camera: its
// body as its motor stands for it (from its feet to the top of its height, its radius either side, as
// the camera looks at it), not its renderers' bounds, which hold every pose of its animations; false
// for a figure without a body, or behind the camera.
bool FigureOnScreen(const Ref<Game::ActorModel>& model, const Ref<ZorvoEngine::Camera>& camera, Order::ScreenBox& out)
{
    Game::IActorMotor* motor = model ? model->Motor() : nullptr;
    const double width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
    if (motor == nullptr || !motor->IsAlive() || width <= 0 || height <= 0)
        return false;
    Ref<ZorvoEngine::Transform> t = model->get_transform();
    const ZorvoEngine::Vector3 feet = t->get_position(), scale = t->get_lossyScale();
    const float tall = motor->Height() * scale.y, wide = motor->Radius() * std::max(scale.x, scale.z);
    if (!(tall > 0) || !(wide > 0))
        return false;
    const ZorvoEngine::Vector3 right = camera->get_transform()->TransformDirection(ZorvoEngine::Vector3{1, 0, 0});
    bool first = true;
    for (int corner = 0; corner < 4; ++corner)
    {
        const float side = corner & 1 ? wide : -wide, up = corner & 2 ? tall : 0.0f;
        const ZorvoEngine::Vector3 p = camera->WorldToViewportPoint(
            ZorvoEngine::Vector3{feet.x + right.x * side, feet.y + up + right.y * side, feet.z + right.z * side});
        if (!(p.z > 0) || !std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
        const double x = p.x * width, y = (1.0 - p.y) * height;
        out.left = first ? x : std::min(out.left, x), out.right = first ? x : std::max(out.right, x);
        out.top = first ? y : std::min(out.top, y), out.bottom = first ? y : std::max(out.bottom, y);
        first = false;
    }
    return true;
}

// Where a row of a head label shows on the screen: the shown pictures of its branch (a title's
// backing, a bubble, a side badge) where their rectangles lie, and its words where they are laid out
// in theirs (a name's rectangle is wider than the name); false when nothing of it shows.
bool RowOnScreen(const Ref<ZorvoEngine::GameObject>& row, Order::ScreenBox& out)
{
    bool any = false;
    const auto widen = [&](const Order::ScreenBox& b) {
        out.left = any ? std::min(out.left, b.left) : b.left, out.right = any ? std::max(out.right, b.right) : b.right;
        out.top = any ? std::min(out.top, b.top) : b.top, out.bottom = any ? std::max(out.bottom, b.bottom) : b.bottom;
        any = true;
    };
    std::vector<Ref<ZorvoEngine::Transform>> todo{row->get_transform()};
    while (!todo.empty())
    {
        Ref<ZorvoEngine::Transform> t = todo.back();
        todo.pop_back();
        if (!t || !t->get_gameObject()->get_activeSelf())
            continue;
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            todo.push_back(t->GetChild(i));
        Order::ScreenBox box;
        if (!Order::RectOnScreen(t->get_gameObject(), box))
            continue;
        if (Ref<ZorvoEngine::UI::Image> image = t->GetComponent<ZorvoEngine::UI::Image>();
            image && ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(image.Get())) && image->get_color().a > 0.05f)
            widen(box);
        Ref<ZorvoEngine::UI::Text> text = t->GetComponent<ZorvoEngine::UI::Text>();
        Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(t);
        if (!text || !rect || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(text.Get())) || Words(text).empty() ||
            text->get_color().a < 0.05f)
            continue;
        // Where the words lie in the rectangle (local units, y up), then on the screen (y down).
        const ZorvoEngine::Rect full = rect->get_rect();
        const float rx = full.m_XMin, ry = full.m_YMin, rw = full.m_Width, rh = full.m_Height;
        if (rw <= 0 || rh <= 0)
            continue;
        const float w = std::min(text->get_preferredWidth(), rw), h = std::min(text->get_preferredHeight(), rh);
        const int32_t across = text->get_alignment() % 3, down = text->get_alignment() / 3;
        const float x0 = across == 0 ? rx : across == 1 ? rx + (rw - w) / 2 : rx + rw - w;
        const float yTop = down == 0 ? ry + rh : down == 1 ? ry + (rh + h) / 2 : ry + h;
        const double sx = (box.right - box.left) / rw, sy = (box.bottom - box.top) / rh;
        Order::ScreenBox words;
        words.left = box.left + (x0 - rx) * sx;
        words.right = words.left + w * sx;
        words.top = box.top + (ry + rh - yTop) * sy;
        words.bottom = words.top + h * sy;
        widen(words);
    }
    return any;
}

// Rich text's colour marks left out: the words a person reads.
std::string Plain(std::string words)
{
    for (size_t open = words.find('<'); open != std::string::npos; open = words.find('<', open))
    {
        const size_t close = words.find('>', open);
        if (close == std::string::npos)
            break;
        words.erase(open, close - open + 1);
    }
    return words;
}

bool Near(const std::array<float, 3>& a, const ZorvoEngine::Vector3& b, float within)
{
    return std::abs(a[0] - b.x) <= within && std::abs(a[1] - b.y) <= within && std::abs(a[2] - b.z) <= within;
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

std::string HomeFigureWatch::Look(bool homeInFront)
{
    // A look a second after the last: what moved a hair since then is still (an idle figure sways).
    constexpr float kStill = 0.02f;
    // The lord where the map put him: the entry's view.
    constexpr float kAtEntry = 0.1f;
    std::map<uintptr_t, Point> figures;
    const std::optional<Point> lastCamera = m_Camera;
    m_Camera.reset();
    std::swap(figures, m_Figures);
    Game::HomeSceneManager* home = Game::HomeSceneManager::HasInstance() ? Game::HomeSceneManager::Instance() : nullptr;
    std::string why;
    Game::SceneActor* lord = GameWalk::PlayerActor(why);
    if (home == nullptr || home->sceneId == 0 || !home->sceneReady)
    {
        // A map on its way (the map switch leaves the last one): the next entry's view is the one
        // after it. A battle, over the same map, is none: the lord comes back where he stood.
        m_Entry.reset(), m_EntryFigures.clear();
        return {};
    }
    if (Game::UIManager::IsShown(Game::kWindowLoading) || lord == nullptr || !lord->HasModel() || !Game::Ui::UIManager::HasInstance())
        return {};
    if (home->sceneId != m_Scene || reinterpret_cast<uintptr_t>(lord) != m_Lord)
        m_Entry.reset(), m_EntryFigures.clear();
    m_Scene = home->sceneId, m_Lord = reinterpret_cast<uintptr_t>(lord);
    // Where the map put the lord: where he stands at the first look after the map came and its
    // loading window went.
    const ZorvoEngine::Vector3 at = lord->GetPosition();
    Ref<Game::TouchCameraCtrl> rig = home->GetTouchCamera();
    Ref<ZorvoEngine::Camera> camera = home->GetCamera();
    if (!Alive(rig.Get()) || !Alive(camera.Get()) || !ZorvoEngine::BehaviourAPI::get_enabled(Ref<ZorvoEngine::Behaviour>(camera.Get())))
        return {};
    if (!m_Entry)
        m_Entry = Point{at.x, at.y, at.z}, m_EntryFov = camera->get_fieldOfView();
    if (!homeInFront)
        return {};
    const ZorvoEngine::Vector3 eye = camera->get_transform()->get_position();
    m_Camera = Point{eye.x, eye.y, eye.z};
    const bool viewStill = lastCamera && Near(*lastCamera, eye, kStill) && !rig->GetTween() && !rig->IsPinchTouch() && !rig->IsStickInUse();
    const bool lordStill = viewStill && !lord->IsMoving();
    const bool entryView = Near(*m_Entry, at, kAtEntry);
    // The lord himself wherever he walked, while the view frames him as the map does (no pinch since),
    // and the figure the person picked while the view frames it beside him.
    const bool mapsFraming = std::fabs(camera->get_fieldOfView() - m_EntryFov) < 0.01f;
    const Ref<ZorvoEngine::Transform> focus = rig->FramesFocus() ? rig->GetFocus() : nullptr;
    const auto isFocus = [&](const Ref<ZorvoEngine::GameObject>& figure) {
        if (!Alive(focus.Get()))
            return false;
        const ZorvoEngine::Vector3 a = focus->get_position(), b = figure->get_transform()->get_position();
        return std::hypot(a.x - b.x, a.z - b.z) < 0.5f;
    };

    // The head labels parked in the UI's layers, each with the figure it stands over.
    std::vector<HomeFigurePart> parts;
    Ref<Game::Ui::UIManager> ui = Game::Ui::UIManager::Instance();
    for (int32_t layer = 0; layer < Order::kTopLayer + 1; ++layer)
    {
        if (!ui->HasLayerRoot(layer))
            continue;
        Ref<ZorvoEngine::Transform> root = ui->GetLayerRoot(layer)->get_transform();
        for (int32_t i = 0; i < root->get_childCount(); ++i)
        {
            Ref<ZorvoEngine::Transform> child = root->GetChild(i);
            Ref<Game::HeadDisplay> plate = child ? child->GetComponent<Game::HeadDisplay>() : nullptr;
            if (!Alive(plate.Get()) || !plate->IsAttached())
                continue;
            Game::IHeadDisplayTarget* target = plate->Target();
            Ref<ZorvoEngine::GameObject> figure = target ? target->GetHeadTargetObject() : nullptr;
            if (!Alive(figure.Get()) || !figure->get_activeInHierarchy())
                continue;
            const bool isLord = System::As<Game::ActorModel>(plate->target).Get() == lord->GetModel().Get();
            const ZorvoEngine::Vector3 stands = figure->get_transform()->get_position();
            const uintptr_t key = reinterpret_cast<uintptr_t>(plate.Get());
            // Where the map put each figure: where it stood when first seen after the entry. One that
            // walked since (a team after its leader) stands where its own walk took it.
            const auto placed = m_EntryFigures.try_emplace(key, Point{stands.x, stands.y, stands.z}).first;
            const bool wherePlaced = Near(placed->second, stands, kAtEntry);
            if (!(entryView && (isLord || wherePlaced)) && !((isLord || isFocus(figure)) && mapsFraming))
                continue;
            m_Figures[key] = Point{stands.x, stands.y, stands.z};
            const auto before = figures.find(key);
            const bool still = lordStill && before != figures.end() && Near(before->second, stands, kStill);
            Ref<System::String> named = target->GetHeadName();
            std::string who = Plain(named ? named->ToUtf8() : std::string());
            if (who.empty())
                who = GameWalk::NameOf(figure);
            if (Order::ScreenBox box; FigureOnScreen(System::As<Game::ActorModel>(plate->target), camera, box))
                parts.push_back(HomeFigurePart{PartOnScreen("the figure of " + who, box), still});
            // The label's rows, while the label shows (not hidden behind a window).
            const ZorvoEngine::Vector3 scale = child->get_localScale();
            if (!child->get_gameObject()->get_activeInHierarchy() || scale.x == 0 || scale.y == 0)
                continue;
            const std::pair<const char*, Ref<ZorvoEngine::GameObject>> rows[] = {
                {"name", plate->nameRow},
                {"title", plate->titleObject ? plate->titleObject->get_gameObject() : nullptr},
                {"sub-title", plate->subTitle ? plate->subTitle->get_gameObject() : nullptr},
                {"bubble", plate->bubble ? plate->bubble->get_gameObject() : nullptr},
                {"bar", plate->barRoot ? plate->barRoot->get_gameObject() : nullptr}};
            for (const auto& [row, part] : rows)
            {
                if (!Alive(part.Get()) || !part->get_activeInHierarchy())
                    continue;
                const std::string words = Plain(row == std::string("name")        ? Words(plate->nameText)
                                                : row == std::string("title")     ? Words(plate->titleText)
                                                : row == std::string("sub-title") ? Words(plate->subTitle)
                                                : row == std::string("bubble")    ? Words(plate->bubbleText)
                                                                                  : std::string());
                if (Order::ScreenBox box; RowOnScreen(part, box) && box.right > box.left && box.bottom > box.top)
                    parts.push_back(HomeFigurePart{PartOnScreen(who + "'s " + row + (words.empty() ? "" : " (\"" + words + "\")"), box), still});
            }
        }
    }
    if (parts.empty())
        return {};
    std::vector<DrawnPart> controls;
    for (const Order::ShownControl& shown : ui->ControlsTakingTaps(0))
        controls.push_back(PartOnScreen(std::to_string(shown.window) + "/" + GameWalk::NameOf(shown.control), shown.box));
    return HomeFigureUnderInterface(parts, controls);
}
} // namespace GameExplore
