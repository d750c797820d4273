#include <gtest/gtest.h>

#include "Classes/Services/WebViewController.h"
#include "Runtime/ObjectModel/ClassIDs.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/Object.h"
#include "Runtime/Player/PlayerStartup.h"

TEST(WebViewController, ViewsLoadCloseAndErrorPage)
{
    ios::Window window;
    window.MakeKeyAndVisible();
    // The pause state changes only once the build settings are loaded.
    Object* build = CreateGameManagerFromCode(ClassID_BuildSettings);
    SetManagerInSlot(kBuildSettings, build);
    SetPlayerPause(1);
    webview::SetStatusBarHidden(true);
    {
        WebViewController controller;
        webview::WebView* web = controller.webView();
        webview::Button* close = controller.closeButton();
        EXPECT_EQ(web->origin, (ios::Point{0, 16}));
        EXPECT_EQ(web->bounds.width, 320);
        EXPECT_EQ(web->bounds.height, 432);
        EXPECT_TRUE(web->scalesPageToFit);
        EXPECT_EQ(web->backgroundColor, (webview::Color{1, 1, 1, 1}));
        EXPECT_EQ(web->delegate, &controller);
        EXPECT_EQ(close->buttonType, 1);
        EXPECT_EQ(close->origin, (ios::Point{0, 448}));
        EXPECT_EQ(close->bounds.height, 32);
        EXPECT_EQ(close->normalTitle, "Close");

        controller.load("https://example.com/page");
        ASSERT_EQ(window.subviews.size(), 2u);
        EXPECT_EQ(window.subviews[0], web);
        EXPECT_EQ(window.subviews[1], close);
        EXPECT_FALSE(webview::IsStatusBarHidden());
        EXPECT_EQ(GetPlayerPause(), 1); // opening does not change the pause state
        ASSERT_EQ(web->loads.size(), 1u);
        EXPECT_EQ(web->loads[0].url, "https://example.com/page");

        web->delegate->WebViewDidFailLoadWithError(*web, "The host <b>x</b> & co. was not found");
        ASSERT_EQ(web->loads.size(), 2u);
        EXPECT_EQ(web->loads[1].html, "<html><center><font size=+5 color='red'>An error occurred:<br>The host "
                                      "&lt;b&gt;x&lt;/b&gt; &amp; co. was not found</font></center></html>");
        EXPECT_EQ(web->loads[1].baseURL, "");

        close->SendActions(webview::kControlEventTouchUpInside);
        EXPECT_TRUE(window.subviews.empty());
        EXPECT_TRUE(webview::IsStatusBarHidden());
        EXPECT_EQ(GetPlayerPause(), 0);

        controller.load("https://example.com/again");
    }
    EXPECT_TRUE(window.subviews.empty()); // destruction takes both views away
    webview::SetStatusBarHidden(true);
    SetManagerInSlot(kBuildSettings, nullptr);
    DeleteObject(build);
}
