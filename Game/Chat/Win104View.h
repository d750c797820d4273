#pragma once
// The mail window (window 104) as the mail controller drives it: its current tab, the tab and list
// refreshes, the message count, the compose panel, the recipient picker and the detail body.
// Declared for its callers; until the window is built its operations record their calls
// (Game/Foundation/ReplySink.h) and its queries answer from its fields.

#include "Game/Foundation/Singleton.h"

#include <cstdint>

namespace Game
{
class Win104View final : public Singleton<Win104View>
{
    ZORVO_CLASS(Win104View, Singleton<Win104View>)

    // 1 system mails, 2 messages, 3 letters.
    int32_t CurrentTab = 1;
    // The text the detail body shows for a player lookup ({0} title, {1} name).
    int32_t LookupTextId = 0;
    System::Ref<System::String> BodyText;

    // The view while window 104 is loaded as it, else null.
    static Win104View* Find();
    void RefreshTab();
    void RefreshAll();
    void SetMessageCount(int32_t count);
    void CloseCompose(int32_t mode);
    void RefreshFriendList();
    void SetBodyText(const System::Ref<System::String>& text);
};
} // namespace Game
