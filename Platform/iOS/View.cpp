#include "Platform/iOS/View.h"

#include <algorithm>
#include <cmath>

#include "Platform/iOS/NotificationCenter.h"

namespace ios
{
static Window* gKeyWindow = nullptr;

void View::AddSubview(View* view)
{
    if (view->superview == this)
        return;
    view->RemoveFromSuperview();
    view->superview = this;
    subviews.push_back(view);
}

void View::BringSubviewToFront(View* view)
{
    auto it = std::find(subviews.begin(), subviews.end(), view);
    if (it == subviews.end())
        return;
    subviews.erase(it);
    subviews.push_back(view);
}

AffineTransform AffineTransform::Rotation(double radians)
{
    AffineTransform t;
    t.a = std::cos(radians);
    t.b = std::sin(radians);
    t.c = -t.b;
    t.d = t.a;
    return t;
}

AffineTransform AffineTransform::Concat(const AffineTransform& o) const
{
    AffineTransform r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    r.tx = tx * o.a + ty * o.c + o.tx;
    r.ty = tx * o.b + ty * o.d + o.ty;
    return r;
}

AffineTransform AffineTransform::Invert() const
{
    const double det = a * d - b * c;
    if (det == 0)
        return *this;
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    r.tx = -(tx * r.a + ty * r.c);
    r.ty = -(tx * r.b + ty * r.d);
    return r;
}

void View::RemoveFromSuperview()
{
    if (superview == nullptr)
        return;
    std::erase(superview->subviews, this);
    superview = nullptr;
}

View::~View()
{
    RemoveFromSuperview();
    for (View* v : subviews)
        v->superview = nullptr;
}

Point View::ConvertToWindow(Point p) const
{
    for (const View* v = this; v != nullptr && v->superview != nullptr; v = v->superview)
    {
        p.x += v->origin.x - v->superview->bounds.x;
        p.y += v->origin.y - v->superview->bounds.y;
    }
    return p;
}

Point View::ConvertFromWindow(Point p) const
{
    Point zero = ConvertToWindow(Point{});
    return {p.x - zero.x, p.y - zero.y};
}

View* View::HitTest(Point p)
{
    if (hidden || !userInteractionEnabled)
        return nullptr;
    if (p.x < bounds.x || p.y < bounds.y || p.x >= bounds.x + bounds.width || p.y >= bounds.y + bounds.height)
        return nullptr;
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
    {
        View* child = *it;
        Point local{p.x - child->origin.x + child->bounds.x, p.y - child->origin.y + child->bounds.y};
        if (View* hit = child->HitTest(local))
            return hit;
    }
    return this;
}

void DeliverTouches(const std::vector<Touch*>& changed, const TouchEvent& event)
{
    // One callback per view and phase, in the order the touches were given.
    std::vector<std::pair<std::pair<View*, int>, std::vector<Touch*>>> groups;
    for (Touch* t : changed)
    {
        if (t->view == nullptr)
            continue;
        int phase = t->phase == kTouchPhaseStationary ? kTouchPhaseMoved : t->phase;
        auto key = std::make_pair(t->view, phase);
        auto it = std::find_if(groups.begin(), groups.end(), [&](auto& g) { return g.first == key; });
        if (it == groups.end())
            groups.push_back({key, {t}});
        else
            it->second.push_back(t);
    }
    for (auto& [key, touches] : groups)
    {
        switch (key.second)
        {
        case kTouchPhaseBegan: key.first->TouchesBegan(touches, event); break;
        case kTouchPhaseMoved: key.first->TouchesMoved(touches, event); break;
        case kTouchPhaseEnded: key.first->TouchesEnded(touches, event); break;
        default: key.first->TouchesCancelled(touches, event); break;
        }
    }
}

namespace
{
std::function<uint32_t()>& TouchFrameCounter()
{
    static std::function<uint32_t()> counter;
    return counter;
}
} // namespace

void SetTouchFrameCounter(std::function<uint32_t()> counter) { TouchFrameCounter() = std::move(counter); }
bool HasTouchFrameCounter() { return static_cast<bool>(TouchFrameCounter()); }
uint32_t TouchFramesTaken() { return TouchFrameCounter() ? TouchFrameCounter()() : 0; }

void GLView::LayoutLayer()
{
    m_Layer.bounds = bounds;
    m_Layer.contentsScale = contentScaleFactor;
}

void Window::MakeKeyAndVisible()
{
    hidden = false;
    gKeyWindow = this;
}

bool Window::IsKey() const
{
    return gKeyWindow == this;
}

Window* Window::KeyWindow()
{
    return gKeyWindow;
}

Window::~Window()
{
    if (gKeyWindow == this)
        gKeyWindow = nullptr;
}
}

namespace ios
{
namespace
{
int gStatusBarOrientation = kOrientationPortrait;
int gDeviceOrientation = kOrientationPortrait;
}

int QuarterTurnsOf(int orientation)
{
    switch (orientation)
    {
    case kOrientationPortraitUpsideDown: return 2;
    case kOrientationLandscapeRight: return 1;
    case kOrientationLandscapeLeft: return 3;
    default: return 0;
    }
}

int OrientationAfterTurns(int orientation, int quarterTurns)
{
    static const int orientations[4] = {kOrientationPortrait, kOrientationLandscapeRight,
                                        kOrientationPortraitUpsideDown, kOrientationLandscapeLeft};
    return orientations[(((QuarterTurnsOf(orientation) + quarterTurns) % 4) + 4) % 4];
}

void TransitionCoordinator::Complete()
{
    auto completions = std::move(m_Completions);
    m_Completions.clear();
    for (auto& c : completions)
        c();
}

int ViewController::InterfaceOrientation() const
{
    return gStatusBarOrientation;
}

void Window::SetRootViewController(ViewController* controller)
{
    if (controller == m_Root)
        return;
    ViewController* old = m_Root;
    if (old)
        old->ViewWillDisappear(false);
    if (controller)
        controller->ViewWillAppear(false);
    if (old && old->view && old->view->superview == this)
        old->view->RemoveFromSuperview();
    m_Root = controller;
    if (controller && controller->view)
    {
        controller->view->origin = {0, 0};
        AddSubview(controller->view);
    }
    if (old)
        old->ViewDidDisappear(false);
    if (controller)
        controller->ViewDidAppear(false);
}

int StatusBarOrientation()
{
    return gStatusBarOrientation;
}

void SetStatusBarOrientation(int orientation)
{
    gStatusBarOrientation = orientation;
}

int DeviceOrientation()
{
    return gDeviceOrientation;
}

void AttemptRotationToDeviceOrientation()
{
    Window* window = Window::KeyWindow();
    ViewController* root = window ? window->RootViewController() : nullptr;
    const int target = gDeviceOrientation;
    if (root == nullptr || target < 1 || target > 4 || target == gStatusBarOrientation || !root->ShouldAutorotate() ||
        (root->SupportedInterfaceOrientations() & OrientationMaskOf(target)) == 0)
        return;
    TransitionCoordinator coordinator;
    coordinator.targetQuarterTurns = (QuarterTurnsOf(target) - QuarterTurnsOf(gStatusBarOrientation) + 4) % 4;
    Size size = window->bounds.size();
    if (coordinator.targetQuarterTurns % 2 == 1)
        size = {size.height, size.width};
    root->ViewWillTransitionToSize(size, &coordinator);
    gStatusBarOrientation = target;
    coordinator.Complete();
}

void RotateDevice(int orientation)
{
    gDeviceOrientation = orientation;
    NotificationCenter::Post(kDeviceOrientationDidChangeNotification);
    AttemptRotationToDeviceOrientation();
}

void ResetOrientation()
{
    gStatusBarOrientation = gDeviceOrientation = kOrientationPortrait;
}
}
