#include "Classes/Services/WebViewController.h"

#include "Runtime/Player/PlayerStartup.h"

namespace
{
void SetFrame(ios::View& view, double x, double y, double width, double height)
{
    view.origin = {x, y};
    view.bounds = {0, 0, width, height};
}

std::string EscapeHTML(const std::string& text)
{
    std::string out;
    for (char c : text)
    {
        switch (c)
        {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}
}

std::string WebViewErrorPage(const std::string& localizedDescription)
{
    return "<html><center><font size=+5 color='red'>An error occurred:<br>" + EscapeHTML(localizedDescription) +
           "</font></center></html>";
}

WebViewController::WebViewController()
{
    m_webView = std::make_unique<webview::WebView>();
    SetFrame(*m_webView, 0, 16, 320, 432);
    m_webView->backgroundColor = {1, 1, 1, 1};
    m_webView->scalesPageToFit = true;
    m_webView->delegate = this;

    m_closeButton = std::make_unique<webview::Button>(webview::kButtonTypeRoundedRect);
    SetFrame(*m_closeButton, 0, 448, 320, 32);
    m_closeButton->normalTitle = "Close";
    m_closeButton->backgroundColor = {0, 0, 0, 0};
    m_closeButton->AddTarget([this](webview::Button& sender) { action(sender); }, webview::kControlEventTouchUpInside);
}

WebViewController::~WebViewController()
{
    m_webView->RemoveFromSuperview();
    m_closeButton->RemoveFromSuperview();
    m_webView->delegate = nullptr;
}

void WebViewController::load(const std::string& url)
{
    if (ios::Window* window = ios::Window::KeyWindow())
    {
        window->AddSubview(m_webView.get());
        window->AddSubview(m_closeButton.get());
    }
    webview::SetStatusBarHidden(false);
    m_webView->LoadRequest(url);
}

void WebViewController::action(webview::Button&)
{
    m_webView->RemoveFromSuperview();
    m_closeButton->RemoveFromSuperview();
    webview::SetStatusBarHidden(true);
    SetPlayerPause(0);
}

void WebViewController::WebViewDidFailLoadWithError(webview::WebView& view, const std::string& localizedDescription)
{
    view.LoadHTMLString(WebViewErrorPage(localizedDescription), "");
}
