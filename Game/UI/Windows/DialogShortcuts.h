#pragma once
// The shortcuts through which game code shows messages (window 5) and dialogs (window 1). Each
// finds its window among the loaded ones; while it is not loaded yet the call waits for it and the
// UI manager loads it (UIManager::WhenLoaded), so that what a tap answers with is never dropped in
// silence. A dialog shortcut sets the buttons of its layout first, then their arrangement, then a
// timed box's auto-click button, and last the content, which shows the box.

#include "Game/Records/GameDelegates.h"
#include "Game/UI/Windows/InputEmpty.h"

namespace ZorvoEngine
{
class Sprite;
}

namespace Game
{
class MessageBoxWindow;
class NoticeWindow;

namespace GameUtil
{
using System::Ref;
using System::String;
using SpriteRef = Ref<ZorvoEngine::Sprite>;
using Handler = Ref<GameObjectEventHandler>;

// The loaded window 1 or 5 of its class, else null.
Ref<MessageBoxWindow> GetMessageBox();
Ref<NoticeWindow> GetNoticeWindow();

// Notices: 7 a tip, 8 a marquee line, 9 and 12 built from the effect row of id, 10 and 11 only
// bring the window up; other types do nothing.
void ShowMessage(int32_t type, const Ref<String>& text);
void ShowMessageWithPriority(int32_t type, const Ref<String>& text, bool priority);

// Plain layout: two buttons (the middle one hidden and button 2 centred), three, and their timed forms.
void ShowDialog(const Ref<String>& title, const Ref<String>& text, const Handler& cb0, int32_t tag0, const Handler& cb2,
                int32_t tag2, const Ref<String>& label2, int32_t alignment);
void ShowDialog3(const Ref<String>& title, const Ref<String>& text, const Handler& cb0, int32_t tag0, const Handler& cb1,
                 int32_t tag1, const Ref<String>& label1, const Handler& cb2, int32_t tag2, const Ref<String>& label2,
                 int32_t alignment);
void ShowDialog3Ex(const Ref<String>& title, const Ref<String>& text, int32_t minutes, const Handler& cb0, int32_t tag0,
                   const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2, int32_t tag2,
                   const Ref<String>& label2, const Ref<String>& countdownFormat, int32_t autoClickIndex,
                   int32_t alignment);
void ShowTimedDialog(const Ref<String>& title, const Ref<String>& text, int32_t minutes, int32_t seconds,
                     const Handler& cb0, int32_t tag0, const Handler& cb2, int32_t tag2, const Ref<String>& label2,
                     const Ref<String>& countdownFormat, int32_t alignment);
// Items layout: one or two entries; the middle button hidden when cb1 is null.
void ShowIconDialog(const Ref<String>& title, const Ref<String>& text, const Ref<String>& name0, const SpriteRef& icon0,
                    const Ref<String>& value0, const Ref<String>& name1, const SpriteRef& icon1,
                    const Ref<String>& value1, const Handler& cb0, int32_t tag0, const Handler& cb1, int32_t tag1,
                    const Ref<String>& label1, const Handler& cb2, int32_t tag2, const Ref<String>& label2);
// Amount layout: both buttons report the slider value.
void ShowSliderDialog(const Ref<String>& title, const Ref<String>& format, int32_t min, int32_t max, int32_t start,
                      const Handler& cb0, const Handler& cb1, const Ref<String>& label1);
// Item-amount layout: cb2 hears every step of the slider's buttons without closing the box.
void ShowItemAmountDialog(const Ref<String>& title, const Ref<String>& format, int32_t min, int32_t max, int32_t start,
                          const Ref<String>& nameA, const Ref<String>& nameB, const SpriteRef& iconA,
                          const SpriteRef& iconB, const Ref<String>& valueA, const Ref<String>& valueB,
                          const Handler& cb0, const Handler& cb1, const Ref<String>& label1, const Handler& cb2);
void SetItemAmountCounts(const Ref<String>& valueA, const Ref<String>& valueB);
// Check-box item layout: buttons 1 and 2 report their tag + 1000 while the box is checked.
void ShowCheckBoxItemDialog(const Ref<String>& title, const Ref<String>& text, const Ref<String>& line2,
                            const SpriteRef& icon, const Ref<String>& checkText, const Handler& cb0, int32_t tag0,
                            const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2,
                            int32_t tag2, const Ref<String>& label2);
// Input layout: the buttons report the entered text; an empty field is refused in words, sent empty or
// sent as the hint, as empty says (the hint only where it is the current value).
void ShowInputDialog(const Ref<String>& title, const Ref<String>& hint, const Ref<String>& note,
                     const Ref<String>& initialText, int32_t characterLimit, const Ref<TextInputHandler>& cb0,
                     int32_t tag0, const Ref<TextInputHandler>& cb1, int32_t tag1, const Ref<String>& label1,
                     InputEmpty empty = InputEmpty::Refuse);
void HideMessageBoxCloseButton();
// Asks the shown box to close on its next frame.
void CloseMessageBox();
} // namespace GameUtil

namespace Ui
{
// Makes the UI manager's game UI show messages and dialogs in windows 5 and 1 (the lower layers'
// GameUtil::ShowMessage, ShowDialog and HideMessageBox of GameUi.h).
void InstallSharedWindows();
} // namespace Ui
} // namespace Game
