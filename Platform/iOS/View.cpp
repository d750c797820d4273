#include "Platform/iOS/View.h"

#include <algorithm>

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

void View::RemoveFromSuperview()
{
    if (superview == nullptr)
        return;
    std::erase(superview->subviews, this);
    superview = nullptr;
}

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
    for (View* v : subviews)
        v->superview = nullptr;
}
}
