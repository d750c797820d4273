#pragma once
// A web page over the whole game: a web view on the key window with a "Close" button under it.
// The status bar shows while it is open; Close hides it again and lets the engine run.

#include <memory>
#include <string>

#include "Platform/WebView/WebView.h"

class WebViewController : public ios::ViewController, public webview::WebViewDelegate
{
public:
    WebViewController();
    ~WebViewController() override;

    void load(const std::string& url);
    void action(webview::Button& sender);

    void WebViewDidStartLoad(webview::WebView&) override {}
    void WebViewDidFinishLoad(webview::WebView&) override {}
    void WebViewDidFailLoadWithError(webview::WebView& view, const std::string& localizedDescription) override;

    webview::WebView* webView() const { return m_webView.get(); }
    webview::Button* closeButton() const { return m_closeButton.get(); }

private:
    std::unique_ptr<webview::WebView> m_webView;
    std::unique_ptr<webview::Button> m_closeButton;
};

// The error page's text; the description is escaped so that it shows as text.
std::string WebViewErrorPage(const std::string& localizedDescription);
