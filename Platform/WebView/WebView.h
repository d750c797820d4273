#pragma once
// The web view and the push button of the platform, as recording stand-ins: this platform has no
// web engine, so a web view keeps what it was asked to show and tells its delegate nothing by
// itself; tests and callers read the records. The status bar's visibility is recorded here too.

#include <functional>
#include <string>
#include <vector>

#include "Platform/iOS/View.h"

namespace webview
{
class WebView;

class WebViewDelegate
{
public:
    virtual ~WebViewDelegate() = default;
    virtual void WebViewDidStartLoad(WebView&) {}
    virtual void WebViewDidFinishLoad(WebView&) {}
    virtual void WebViewDidFailLoadWithError(WebView&, const std::string& localizedDescription) {}
};

struct Color
{
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color&) const = default;
};

class WebView : public ios::View
{
public:
    Color backgroundColor;
    bool scalesPageToFit = false;
    WebViewDelegate* delegate = nullptr;

    // One record per request, in order.
    struct Load
    {
        std::string url;     // a request's URL; empty for HTML text
        std::string html;    // HTML text; empty for a request
        std::string baseURL; // of HTML text; empty for none
    };
    void LoadRequest(const std::string& url) { loads.push_back({url, {}, {}}); }
    void LoadHTMLString(const std::string& html, const std::string& baseURL) { loads.push_back({{}, html, baseURL}); }
    std::vector<Load> loads;
};

class Button : public ios::View
{
public:
    explicit Button(int type) : buttonType(type) {}
    int buttonType;
    Color backgroundColor;
    std::string normalTitle;
    // Target-action pairs with their event masks (64: touch up inside).
    struct Action
    {
        std::function<void(Button&)> action;
        unsigned events = 0;
    };
    void AddTarget(std::function<void(Button&)> action, unsigned events) { actions.push_back({std::move(action), events}); }
    // Delivers the events of the mask to the actions registered for them.
    void SendActions(unsigned events)
    {
        for (Action& a : actions)
            if ((a.events & events) != 0)
                a.action(*this);
    }
    std::vector<Action> actions;
};

constexpr int kButtonTypeRoundedRect = 1;
constexpr unsigned kControlEventTouchUpInside = 64;

// The application's status bar visibility.
void SetStatusBarHidden(bool hidden);
bool IsStatusBarHidden();
}
