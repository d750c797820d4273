#include "Game/Player/PlayerData.h"
#include "Game/Text/TextMarkup.h"

#include <gtest/gtest.h>

#include <string>

using namespace System;
using Game::TextMarkup;

TEST(TextMarkup, Expansion)
{
    Game::PlayerData::Release();
    Game::PlayerData::Instance()->SetPlayerName(String::New("Liu"));
    struct Case
    {
        const char16_t* text;
        bool has;
        const char* expected;
    };
    const Case cases[] = {
        {u"plain {text} }", false, "plain {text} }"},
        {u"hi {name,color=2}}!", true, "hi <color=#0000FFFF>Liu</color>!"},
        {u"hi {name,color=0}}", true, "hi Liu"},
        {u"hi {NAME,text=other}}", true, "hi Liu"},
        {u"{text=hello}}", true, "hello"},
        {u"{text=Hello,color=3}}", true, "<color=#00FF00FF>Hello</color>"},
        // The tag name is read without case, the parameter keys with it.
        {u"{Text=Hello,color=3}}", true, "<color=#FF0000FF>{Text=Hello,color=3}}</color>"},
        {u"{text=hello,color=11}}", true, "hello"},
        {u"{text=hello,color=-1}}", true, "hello"},
        {u"{text=hello,color=x}}", true, "hello"},
        {u"{textb,text=b,color=1}}", true, "<color=#FF0000FF>b</color>"},
        {u"{what}}", true, "<color=#FF0000FF>{what}}</color>"},
        {u"{text}}", true, "<color=#FF0000FF>{text}}</color>"},
        {u"{a=b=c}}", true, "{a=b=c}}"},
        {u"{}}", true, "<color=#FF0000FF>{}}</color>"},
        {u"{text=x}} and {text=x}}", true, "x and x"},
        {u"{{text=y}}}", true, "{y}"},
    };
    for (const Case& c : cases)
    {
        const Ref<String> text = String::New(c.text);
        EXPECT_EQ(TextMarkup::HasMarkup(text), c.has) << text->ToUtf8();
        EXPECT_EQ(TextMarkup::Process(text)->ToUtf8(), c.expected) << text->ToUtf8();
    }
    EXPECT_EQ(TextMarkup::Process(nullptr)->ToUtf8(), "");
    Game::PlayerData::Release();
}
