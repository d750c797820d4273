#include "Game/UI/Framework/UIDrawOrder.h"

#include "Game/UI/Framework/UIWindow.h"
#include "ScriptingAPI/Bindings/CameraBindings.h"
#include "ScriptingAPI/Bindings/CanvasBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/RendererBindings.h"
#include "ScriptingAPI/Bindings/ScreenBindings.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Selectable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Game::Ui::DrawOrder
{
// The gate on a window's root: while shut, no graphic of the window is hit by a tap, so the tap goes
// to nothing behind it either (the windows behind the front one are shut too).
class WindowTapGate final : public ZorvoEngine::MonoBehaviour, public ZorvoEngine::IRaycastHitFilter
{
    ZORVO_CLASS(WindowTapGate, ZorvoEngine::MonoBehaviour)

public:
    // Allocated zeroed: a gate starts open.
    bool shut = false;
    bool AcceptsRaycastAt(ZorvoEngine::Vector2, const System::Ref<ZorvoEngine::Camera>&) override { return !shut; }
};
} // namespace Game::Ui::DrawOrder

ZORVO_DEFINE_CLASS_IN(Game::Ui::DrawOrder::WindowTapGate, "Assembly-CSharp.dll", "", "WindowTapGate")
{
    b.Interface(ZorvoEngine::IRaycastHitFilter::StaticClass());
}

namespace Game::Ui::DrawOrder
{
// On a scene part hidden behind a window: the scale it had.
class SceneHidden final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SceneHidden, ZorvoEngine::MonoBehaviour)

public:
    bool hidden = false;
    ZorvoEngine::Vector3 scale{1, 1, 1};
};
} // namespace Game::Ui::DrawOrder

ZORVO_DEFINE_CLASS_IN(Game::Ui::DrawOrder::SceneHidden, "Assembly-CSharp.dll", "", "SceneHidden") {}

namespace Game::Ui::DrawOrder
{
using System::Ref;

namespace
{
// Within a layer: the windows in the order they opened, then the covering loading window, the
// blocker, the boxes, the guide and the notices.
int32_t Band(Standing s)
{
    switch (s)
    {
    case Standing::Window:
    case Standing::Home:
    case Standing::Beside: return 0;
    case Standing::Cover: return 1;
    case Standing::Blocker: return 2;
    case Standing::Box: return 3;
    case Standing::Guide: return 4;
    case Standing::Notice: return 5;
    }
    return 0;
}

bool TakesTheTaps(Standing s)
{
    return s == Standing::Window || s == Standing::Home || s == Standing::Cover || s == Standing::Blocker || s == Standing::Box;
}
} // namespace

std::vector<Placed> Arrange(std::vector<ShownWindow> shown)
{
    std::stable_sort(shown.begin(), shown.end(), [](const ShownWindow& a, const ShownWindow& b) { return a.opened < b.opened; });
    struct Entry
    {
        ShownWindow window;
        int32_t layer;
    };
    std::vector<Entry> entries;
    entries.reserve(shown.size());
    // A window is drawn on the highest layer of the windows opened before it, or on its own when that
    // is higher: opened over a window of a higher layer, it stands in front of it there.
    int32_t reached = 0;
    int32_t highest = 0;
    for (const ShownWindow& w : shown)
    {
        int32_t layer = std::clamp(w.layer, 0, kTopLayer);
        switch (w.standing)
        {
        case Standing::Window:
        case Standing::Home:
            layer = std::max(layer, reached);
            reached = layer;
            highest = std::max(highest, layer);
            break;
        case Standing::Beside: highest = std::max(highest, layer); break;
        case Standing::Guide:
        case Standing::Cover: break;
        case Standing::Blocker:
        case Standing::Box:
        case Standing::Notice: layer = kTopLayer; break;
        }
        entries.push_back(Entry{w, layer});
    }
    // The covering loading window stands over every window, whatever opened after it.
    for (Entry& e : entries)
        if (e.window.standing == Standing::Cover)
            e.layer = std::max(e.layer, highest);
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return Band(a.window.standing) < Band(b.window.standing);
    });
    std::vector<Placed> placed;
    placed.reserve(entries.size());
    int32_t front = -1;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        placed.push_back(Placed{entries[i].window.id, entries[i].layer, true});
        if (TakesTheTaps(entries[i].window.standing))
            front = int32_t(i);
    }
    // Behind the front window no window takes a tap; a home window in front leaves the HUD beside it
    // its taps. The HUD takes none while another window is in front, wherever it stands: shown again
    // with the main window after a window that stayed over it (the main window brought back into the
    // place it had), it would come after that window and take taps through it.
    const bool home = front >= 0 && entries[size_t(front)].window.standing == Standing::Home;
    for (int32_t i = 0; i < int32_t(entries.size()); ++i)
    {
        const Standing standing = entries[size_t(i)].window.standing;
        if (i < front && standing != Standing::Guide && !(home && standing == Standing::Beside))
            placed[size_t(i)].takesTaps = false;
        else if (i > front && front >= 0 && !home && standing == Standing::Beside)
            placed[size_t(i)].takesTaps = false;
    }
    return placed;
}

namespace
{
// A box of the window set in front of its model is meant to hide it: a panel of the box at least
// kSolidOpacity opaque (a tip's frame, 0.98) would let the figure show through as a ghost, and is
// made opaque, its colour kept. Fainter shades dim what is behind them on purpose.
void MakeBoxOpaque(const Ref<ZorvoEngine::Transform>& t)
{
    if (Ref<ZorvoEngine::UI::Image> image = t->GetComponent<ZorvoEngine::UI::Image>())
    {
        ZorvoEngine::Color color = image->get_color();
        if (color.a >= kSolidOpacity && color.a < 1.0f)
        {
            color.a = 1.0f;
            image->set_color(color);
        }
    }
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (Ref<ZorvoEngine::Transform> child = t->GetChild(i))
            MakeBoxOpaque(child);
}

// Whether the branch holds a model's place: an object standing in front of its window's plane.
bool HoldsModel(const Ref<ZorvoEngine::Transform>& t)
{
    if (t->get_localPosition().z <= -kModelRoom / 2)
        return true;
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        if (Ref<ZorvoEngine::Transform> child = t->GetChild(i); child && HoldsModel(child))
            return true;
    return false;
}
} // namespace

int32_t StandOverModels(const Ref<ZorvoEngine::GameObject>& windowRoot)
{
    if (!windowRoot)
        return 0;
    int32_t moved = 0;
    // Down the branch that holds the models: at each level the parts after it stand in front, until
    // the model's own place (an object standing in front of the plane itself). Below the root, a level
    // where several parts hold models (the places of a formation, set in depth one behind another) is
    // a scene of its own and keeps its depths.
    for (Ref<ZorvoEngine::Transform> parent = windowRoot->get_transform(); parent;)
    {
        const int32_t count = parent->get_childCount();
        if (parent != windowRoot->get_transform())
        {
            int32_t holders = 0;
            for (int32_t i = 0; i < count; ++i)
                if (Ref<ZorvoEngine::Transform> child = parent->GetChild(i); child && HoldsModel(child))
                    ++holders;
            if (holders > 1)
                break;
        }
        Ref<ZorvoEngine::Transform> holder;
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<ZorvoEngine::Transform> child = parent->GetChild(i);
            if (!child)
                continue;
            if (!holder)
            {
                if (HoldsModel(child))
                    holder = child;
                continue;
            }
            ZorvoEngine::Vector3 at = child->get_localPosition();
            if (at.z > -kModelRoom)
            {
                at.z = -kModelRoom;
                child->set_localPosition(at);
                MakeBoxOpaque(child);
                ++moved;
            }
        }
        parent = holder && holder->get_localPosition().z > -kModelRoom / 2 ? holder : nullptr;
    }
    return moved;
}

namespace
{
// Calls `each` with every panel of the window that would hide the scene: the root's own picture, then
// each of its children's, enabled and at least half opaque, over at least half the screen; shown ones
// only unless `hiddenToo`. Stops when `each` says so.
template <class Each>
void ForEachSceneCover(const Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea, bool hiddenToo, Each each)
{
    if (!windowRoot || screenArea <= 0)
        return;
    Ref<ZorvoEngine::Transform> root = windowRoot->get_transform();
    const int32_t count = root->get_childCount();
    for (int32_t i = -1; i < count; ++i)
    {
        Ref<ZorvoEngine::Transform> child = i < 0 ? root : root->GetChild(i);
        if (!child || (!hiddenToo && !child->get_gameObject()->get_activeSelf()))
            continue;
        Ref<ZorvoEngine::UI::Image> image = child->GetComponent<ZorvoEngine::UI::Image>();
        Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(child);
        if (!image || !rect || !image->get_enabled() || image->get_color().a < 0.5f)
            continue;
        const ZorvoEngine::Rect r = rect->get_rect();
        if (r.get_width() * r.get_height() >= screenArea / 2 && !each(image))
            return;
    }
}
} // namespace

Ref<ZorvoEngine::UI::Image> SceneCover(const Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea, bool hiddenToo)
{
    Ref<ZorvoEngine::UI::Image> cover;
    ForEachSceneCover(windowRoot, screenArea, hiddenToo, [&](const Ref<ZorvoEngine::UI::Image>& image) {
        cover = image;
        return false;
    });
    return cover;
}

bool HidesScene(const Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea) { return SceneCover(windowRoot, screenArea).Get() != nullptr; }

int32_t MakeSceneCoversOpaque(const Ref<ZorvoEngine::GameObject>& windowRoot, float screenArea)
{
    int32_t made = 0;
    ForEachSceneCover(windowRoot, screenArea, true, [&](const Ref<ZorvoEngine::UI::Image>& image) {
        ZorvoEngine::Color color = image->get_color();
        if (color.a >= kSolidOpacity && color.a < 1.0f)
        {
            color.a = 1.0f;
            image->set_color(color);
            ++made;
        }
        return true;
    });
    return made;
}

int32_t KeepScenePartsUnder(const std::vector<Ref<ZorvoEngine::GameObject>>& layerRoots, int32_t lowestWindow)
{
    if (lowestWindow < 0 || size_t(lowestWindow) >= layerRoots.size() || !layerRoots[size_t(lowestWindow)])
        return 0;
    Ref<ZorvoEngine::Transform> target = layerRoots[size_t(lowestWindow)]->get_transform();
    int32_t moved = 0;
    for (size_t layer = size_t(lowestWindow) + 1; layer < layerRoots.size(); ++layer)
    {
        if (!layerRoots[layer])
            continue;
        Ref<ZorvoEngine::Transform> root = layerRoots[layer]->get_transform();
        std::vector<Ref<ZorvoEngine::Transform>> parts;
        const int32_t count = root->get_childCount();
        for (int32_t i = 0; i < count; ++i)
            if (Ref<ZorvoEngine::Transform> child = root->GetChild(i); child && !child->GetComponent<UIWindow>())
                parts.push_back(child);
        for (const Ref<ZorvoEngine::Transform>& part : parts)
        {
            // After the parts already there, before the first window.
            int32_t at = 0;
            const int32_t there = target->get_childCount();
            while (at < there)
            {
                Ref<ZorvoEngine::Transform> child = target->GetChild(at);
                if (child && child->GetComponent<UIWindow>())
                    break;
                ++at;
            }
            part->SetParent(target, false);
            part->SetSiblingIndex(at);
            ++moved;
        }
    }
    return moved;
}

bool ShowSceneParts(const Ref<ZorvoEngine::Transform>& layerRoot, bool shown)
{
    if (!layerRoot)
        return false;
    bool changed = false;
    const int32_t count = layerRoot->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::Transform> child = layerRoot->GetChild(i);
        if (!child || child->GetComponent<UIWindow>())
            continue;
        Ref<SceneHidden> mark = child->GetComponent<SceneHidden>();
        if (shown)
        {
            if (!mark || !mark->hidden)
                continue;
            // Unless the part was scaled meanwhile by its own scene.
            if (child->get_localScale() == ZorvoEngine::Vector3{0, 0, 0})
                child->set_localScale(mark->scale);
            mark->hidden = false;
            changed = true;
            continue;
        }
        if (mark && mark->hidden)
        {
            if (child->get_localScale() == ZorvoEngine::Vector3{0, 0, 0})
                continue;
            // Scaled again by its scene while hidden: that scale is the one to come back to.
        }
        if (!mark)
            mark = child->get_gameObject()->AddComponent<SceneHidden>();
        if (!mark)
            continue;
        mark->scale = child->get_localScale();
        mark->hidden = true;
        child->set_localScale(ZorvoEngine::Vector3{0, 0, 0});
        changed = true;
    }
    return changed;
}

namespace
{
// The world bounds, on x and y, of the enabled renderers of a branch.
bool ModelBounds(const Ref<ZorvoEngine::Transform>& t, float& x0, float& y0, float& x1, float& y1, bool& any)
{
    if (!t || !t->get_gameObject()->get_activeSelf())
        return any;
    if (Ref<ZorvoEngine::Renderer> renderer = t->GetComponent<ZorvoEngine::Renderer>(); renderer && renderer->get_enabled())
    {
        const ZorvoEngine::Bounds b = renderer->get_bounds();
        const ZorvoEngine::Vector3 lo = b.get_min();
        const ZorvoEngine::Vector3 hi = b.get_center() + b.get_extents();
        x0 = any ? std::min(x0, lo.x) : lo.x;
        y0 = any ? std::min(y0, lo.y) : lo.y;
        x1 = any ? std::max(x1, hi.x) : hi.x;
        y1 = any ? std::max(y1, hi.y) : hi.y;
        any = true;
    }
    const int32_t count = t->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        ModelBounds(t->GetChild(i), x0, y0, x1, y1, any);
    return any;
}
} // namespace

bool FitModelInFrame(const Ref<ZorvoEngine::GameObject>& model, const Ref<ZorvoEngine::Transform>& frame)
{
    Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(frame);
    if (!model || !rect)
        return false;
    const ZorvoEngine::Rect r = rect->get_rect();
    const ZorvoEngine::Vector3 a = rect->TransformPoint(ZorvoEngine::Vector3{r.get_xMin(), r.get_yMin(), 0});
    const ZorvoEngine::Vector3 b = rect->TransformPoint(ZorvoEngine::Vector3{r.get_xMin() + r.get_width(), r.get_yMin() + r.get_height(), 0});
    const float fx0 = std::min(a.x, b.x), fx1 = std::max(a.x, b.x), fy0 = std::min(a.y, b.y), fy1 = std::max(a.y, b.y);
    Ref<ZorvoEngine::Transform> t = model->get_transform();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    if (!ModelBounds(t, x0, y0, x1, y1, any) || fx1 <= fx0 || fy1 <= fy0)
        return false;
    // A hair of slack: a model that touches its frame's edge fits.
    constexpr float kSlack = 1.001f;
    bool changed = false;
    const float fit = std::min((fx1 - fx0) / std::max(x1 - x0, 1e-6f), (fy1 - fy0) / std::max(y1 - y0, 1e-6f));
    if (fit * kSlack < 1.0f)
    {
        // Scaled about the model's own place: its bounds shrink towards that point.
        const ZorvoEngine::Vector3 at = t->get_position();
        t->set_localScale(t->get_localScale() * fit);
        x0 = at.x + (x0 - at.x) * fit, x1 = at.x + (x1 - at.x) * fit;
        y0 = at.y + (y0 - at.y) * fit, y1 = at.y + (y1 - at.y) * fit;
        changed = true;
    }
    const float dx = x0 < fx0 ? fx0 - x0 : (x1 > fx1 ? fx1 - x1 : 0.0f);
    const float dy = y0 < fy0 ? fy0 - y0 : (y1 > fy1 ? fy1 - y1 : 0.0f);
    if (std::fabs(dx) > 1e-4f || std::fabs(dy) > 1e-4f)
    {
        ZorvoEngine::Vector3 at = t->get_position();
        at.x += dx;
        at.y += dy;
        t->set_position(at);
        changed = true;
    }
    return changed;
}

Ref<ZorvoEngine::Transform> ModelFrame(const Ref<ZorvoEngine::GameObject>& model)
{
    if (!model)
        return nullptr;
    Ref<ZorvoEngine::Transform> anchor = model->get_transform()->get_parent();
    if (!anchor)
        return nullptr;
    Ref<ZorvoEngine::Transform> frame;
    for (Ref<ZorvoEngine::Transform> t = anchor->get_parent(); t; t = t->get_parent())
    {
        if (!frame)
            if (Ref<ZorvoEngine::RectTransform> rect = System::As<ZorvoEngine::RectTransform>(t); rect)
            {
                const ZorvoEngine::Rect r = rect->get_rect();
                // A part too small to hold a figure holds none: a point of the window (a 10 x 10
                // anchor a group of figures hangs on), a stand under a figure's feet.
                constexpr float kTooSmall = 48.0f;
                if (r.get_width() >= kTooSmall && r.get_height() >= kTooSmall)
                    frame = t;
            }
        if (t->GetComponent<UIWindow>())
            return frame ? frame : t;
    }
    return nullptr;
}

bool FitModelInItsFrame(const Ref<ZorvoEngine::GameObject>& model)
{
    const Ref<ZorvoEngine::Transform> frame = ModelFrame(model);
    return frame && FitModelInFrame(model, frame);
}

bool ModelAndFrameOnScreen(const Ref<ZorvoEngine::GameObject>& model, const Ref<ZorvoEngine::Camera>& camera, ModelInFrame& out)
{
    Ref<ZorvoEngine::RectTransform> frame = System::As<ZorvoEngine::RectTransform>(ModelFrame(model));
    if (!frame || !camera || !model->get_activeInHierarchy())
        return false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    if (!ModelBounds(model->get_transform(), x0, y0, x1, y1, any))
        return false;
    const ZorvoEngine::Rect r = frame->get_rect();
    const ZorvoEngine::Vector3 a = frame->TransformPoint(ZorvoEngine::Vector3{r.get_xMin(), r.get_yMin(), 0});
    const ZorvoEngine::Vector3 b = frame->TransformPoint(ZorvoEngine::Vector3{r.get_xMin() + r.get_width(), r.get_yMin() + r.get_height(), 0});
    const double width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
    auto screen = [&](float x, float y, double& sx, double& sy) {
        const ZorvoEngine::Vector3 p = camera->WorldToViewportPoint(ZorvoEngine::Vector3{x, y, 0});
        sx = p.x * width;
        sy = (1.0 - p.y) * height;
    };
    double ax, ay, bx, by;
    screen(x0, y0, ax, ay);
    screen(x1, y1, bx, by);
    out.left = std::min(ax, bx), out.right = std::max(ax, bx), out.top = std::min(ay, by), out.bottom = std::max(ay, by);
    screen(std::min(a.x, b.x), std::min(a.y, b.y), ax, ay);
    screen(std::max(a.x, b.x), std::max(a.y, b.y), bx, by);
    out.frameLeft = std::min(ax, bx), out.frameRight = std::max(ax, bx), out.frameTop = std::min(ay, by), out.frameBottom = std::max(ay, by);
    out.depth = model->get_transform()->get_position().z;
    return true;
}

double RiseRoom(const ScreenBox& part, const std::vector<ScreenBox>& controls, double unbounded, double slack)
{
    double room = unbounded;
    for (const ScreenBox& c : controls)
        if (c.right > part.left && c.left < part.right && c.bottom <= part.top + slack)
            room = std::min(room, std::max(0.0, part.top - c.bottom - slack));
    return room;
}

double RiseClearOf(const ScreenBox& notice, const std::vector<ScreenBox>& controls, double screenHeight, double slack)
{
    const auto clearAt = [&](double rise) {
        const ScreenBox moved{notice.left, notice.top - rise, notice.right, notice.bottom - rise};
        if (moved.top < 0 || moved.bottom > std::max(screenHeight, notice.bottom))
            return false;
        return std::none_of(controls.begin(), controls.end(), [&](const ScreenBox& c) { return Overlap(moved, c, slack); });
    };
    if (clearAt(0))
        return 0;
    // The moves that bring the notice just above, or just below, a control it shares the width with;
    // the least of them that clears every control.
    std::vector<double> rises;
    for (const ScreenBox& c : controls)
        if (notice.right + slack > c.left && notice.left - slack < c.right)
        {
            rises.push_back(notice.bottom - c.top + slack + 1);
            rises.push_back(notice.top - c.bottom - slack - 1);
        }
    std::sort(rises.begin(), rises.end(), [](double a, double b) { return std::abs(a) < std::abs(b) || (std::abs(a) == std::abs(b) && a > b); });
    for (double rise : rises)
        if (rise != 0 && clearAt(rise))
            return rise;
    return 0;
}

ScreenMove MoveClearOf(const ScreenBox& panel, const std::vector<ScreenBox>& labels, const ScreenBox& bounds, double slack)
{
    const auto clearAt = [&](double x, double y) {
        const ScreenBox moved{panel.left + x, panel.top + y, panel.right + x, panel.bottom + y};
        if (moved.left < bounds.left || moved.top < bounds.top || moved.right > bounds.right || moved.bottom > bounds.bottom)
            return false;
        return std::none_of(labels.begin(), labels.end(), [&](const ScreenBox& l) { return Overlap(moved, l, slack); });
    };
    if (clearAt(0, 0))
        return {};
    // The moves that bring the panel just beside, above or below a label, along one side or both; the
    // least of them that clears every label.
    std::vector<double> xs{0}, ys{0};
    for (const ScreenBox& l : labels)
    {
        xs.push_back(l.right + slack + 1 - panel.left);
        xs.push_back(l.left - slack - 1 - panel.right);
        ys.push_back(l.bottom + slack + 1 - panel.top);
        ys.push_back(l.top - slack - 1 - panel.bottom);
    }
    std::vector<ScreenMove> moves;
    for (double x : xs)
        for (double y : ys)
            if (x != 0 || y != 0)
                moves.push_back({x, y});
    std::stable_sort(moves.begin(), moves.end(), [](const ScreenMove& a, const ScreenMove& b) { return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y; });
    for (const ScreenMove& m : moves)
        if (clearAt(m.x, m.y))
            return m;
    return {};
}

bool IsBackdrop(const ScreenBox& box)
{
    const double screen = double(ZorvoEngine::Screen::get_width()) * double(ZorvoEngine::Screen::get_height());
    return screen > 0 && (box.right - box.left) * (box.bottom - box.top) >= screen / 2;
}

std::vector<ShownControl> ControlsOnScreen(const Ref<ZorvoEngine::GameObject>& windowRoot)
{
    std::vector<ShownControl> boxes;
    if (!windowRoot || !windowRoot->get_activeInHierarchy())
        return boxes;
    std::vector<Ref<ZorvoEngine::Transform>> todo{windowRoot->get_transform()};
    while (!todo.empty())
    {
        Ref<ZorvoEngine::Transform> t = todo.back();
        todo.pop_back();
        if (!t || !t->get_gameObject()->get_activeSelf())
            continue;
        if (Ref<ZorvoEngine::UI::Selectable> control = t->get_gameObject()->GetComponent<ZorvoEngine::UI::Selectable>();
            control && control->get_enabled())
            if (ScreenBox box; RectOnScreen(t->get_gameObject(), box) && !IsBackdrop(box))
                boxes.push_back(ShownControl{t->get_gameObject(), box});
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            todo.push_back(t->GetChild(i));
    }
    return boxes;
}

bool RectOnScreen(const Ref<ZorvoEngine::GameObject>& part, ScreenBox& out)
{
    Ref<ZorvoEngine::RectTransform> rect = part ? System::As<ZorvoEngine::RectTransform>(part->get_transform()) : nullptr;
    if (!rect)
        return false;
    Ref<ZorvoEngine::Camera> camera;
    for (Ref<ZorvoEngine::Transform> t = rect; t && !camera; t = t->get_parent())
        if (Ref<ZorvoEngine::Canvas> canvas = t->get_gameObject()->GetComponent<ZorvoEngine::Canvas>(); canvas)
            camera = System::As<ZorvoEngine::Camera>(canvas->get_worldCamera());
    const double width = ZorvoEngine::Screen::get_width(), height = ZorvoEngine::Screen::get_height();
    if (width <= 0 || height <= 0)
        return false;
    const ZorvoEngine::Rect r = rect->get_rect();
    const ZorvoEngine::Vector3 corners[2] = {rect->TransformPoint(ZorvoEngine::Vector3{r.get_xMin(), r.get_yMin(), 0}),
                                             rect->TransformPoint(ZorvoEngine::Vector3{r.get_xMin() + r.get_width(), r.get_yMin() + r.get_height(), 0})};
    double x[2], y[2];
    for (int i = 0; i < 2; ++i)
    {
        if (camera)
        {
            const ZorvoEngine::Vector3 p = camera->WorldToViewportPoint(corners[i]);
            x[i] = p.x * width, y[i] = (1.0 - p.y) * height;
        }
        else
            x[i] = corners[i].x, y[i] = height - corners[i].y;
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]))
            return false;
    }
    out.left = std::min(x[0], x[1]), out.right = std::max(x[0], x[1]), out.top = std::min(y[0], y[1]), out.bottom = std::max(y[0], y[1]);
    return true;
}

bool Overlap(const ScreenBox& a, const ScreenBox& b, double slack)
{
    return a.left - slack < b.right && b.left < a.right + slack && a.top - slack < b.bottom && b.top < a.bottom + slack;
}

void SetTakesTaps(const Ref<ZorvoEngine::GameObject>& windowRoot, bool takes)
{
    if (!windowRoot)
        return;
    Ref<WindowTapGate> gate = windowRoot->GetComponent<WindowTapGate>();
    if (!gate)
    {
        if (takes)
            return;
        gate = windowRoot->AddComponent<WindowTapGate>();
        if (!gate)
            return;
    }
    gate->shut = !takes;
}

bool TakesTaps(const Ref<ZorvoEngine::GameObject>& windowRoot)
{
    if (!windowRoot)
        return false;
    Ref<WindowTapGate> gate = windowRoot->GetComponent<WindowTapGate>();
    return !gate || !gate->shut;
}

float WindowDepth(int32_t rank, int32_t shown)
{
    const float step = shown > 1 ? std::min(kWindowDepthStep, kLayerDepthRoom / static_cast<float>(shown - 1)) : kWindowDepthStep;
    return -step * static_cast<float>(std::max(rank, 0));
}

bool KeepLayerOrder(const Ref<ZorvoEngine::Transform>& layerRoot)
{
    if (!layerRoot)
        return false;
    const int32_t count = layerRoot->get_childCount();
    std::vector<Ref<ZorvoEngine::Transform>> others;
    std::vector<Ref<ZorvoEngine::Transform>> shown;
    bool misplaced = false;
    bool seenWindow = false;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<ZorvoEngine::Transform> child = layerRoot->GetChild(i);
        if (!child)
            continue;
        if (child->GetComponent<UIWindow>())
        {
            seenWindow = true;
            if (child->get_gameObject()->get_activeSelf())
                shown.push_back(child);
        }
        else
        {
            misplaced = misplaced || seenWindow;
            others.push_back(child);
        }
    }
    bool moved = false;
    if (misplaced)
    {
        for (size_t k = 0; k < others.size(); ++k)
            others[k]->SetSiblingIndex(static_cast<int32_t>(k));
        moved = true;
    }
    const int32_t shownCount = static_cast<int32_t>(shown.size());
    for (int32_t rank = 0; rank < shownCount; ++rank)
    {
        ZorvoEngine::Vector3 at = shown[static_cast<size_t>(rank)]->get_localPosition();
        const float z = WindowDepth(rank, shownCount);
        if (std::fabs(at.z - z) > 0.01f)
        {
            at.z = z;
            shown[static_cast<size_t>(rank)]->set_localPosition(at);
            moved = true;
        }
    }
    return moved;
}

bool KeepCameraLast(const Ref<ZorvoEngine::Camera>& uiCamera)
{
    if (!uiCamera)
        return false;
    const int32_t count = ZorvoEngine::Camera::get_allCamerasCount();
    if (count <= 1)
        return false;
    Ref<System::Array<Ref<ZorvoEngine::Camera>>> cameras = System::Array<Ref<ZorvoEngine::Camera>>::New(count);
    const int32_t got = ZorvoEngine::Camera::GetAllCameras(cameras);
    const float own = uiCamera->get_depth();
    float highest = own;
    bool below = false;
    for (int32_t i = 0; i < got && i < count; ++i)
    {
        const Ref<ZorvoEngine::Camera>& camera = (*cameras)[i];
        if (!camera || camera.Get() == uiCamera.Get() || camera->get_targetTexture())
            continue;
        if (camera->get_depth() >= own)
        {
            below = true;
            highest = std::max(highest, camera->get_depth());
        }
    }
    if (!below)
        return false;
    uiCamera->set_depth(std::floor(highest) + 1.0f);
    return true;
}
} // namespace Game::Ui::DrawOrder
