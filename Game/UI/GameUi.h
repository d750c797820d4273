#pragma once
// What the game's lower layers ask of its UI: short messages, the message box (window 1) and
// opening, closing and navigating windows by id. The UI framework provides the implementation;
// until one is installed the requests are logged and nothing is shown.

#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Game
{
// A message box of the amount, items or item-amount layout of window 1: the amount's range and
// start (the items layout has none), up to two lines of an item icon (by item id, 0: none), a name
// and a value, and the confirm button, whose handler hears the chosen amount (the items layout:
// the start). The item-amount layout tells every step of the amount to onStep; the items layout
// shows button 1 beside the confirm button when it has a handler. The slider box is the amount
// layout, the icon box the items layout (GameUtil::ShowSliderDialog, ShowIconDialog).
struct LayoutDialog
{
    enum Layout : int32_t
    {
        kAmount,
        kItems,
        kItemAmount,
    };
    struct Line
    {
        uint16_t iconItemId = 0;
        System::Ref<System::String> name;
        System::Ref<System::String> value;
    };
    Layout layout = kAmount;
    System::Ref<System::String> title;
    System::Ref<System::String> text;
    int32_t min = 1;
    int32_t max = 1;
    int32_t start = 1;
    Line lines[2];
    System::Ref<System::String> confirmLabel;
    std::function<void(int32_t amount)> onConfirm;
    std::function<void(int32_t amount)> onStep;
    System::Ref<System::String> label1;
    std::function<void()> onButton1;

    // The button of the one-button box that stands in for the layout: it confirms the start.
    std::function<void()> ConfirmStart() const
    {
        return [confirm = onConfirm, amount = start] {
            if (confirm)
                confirm(amount);
        };
    }
};

// A message box of the check-box item layout of window 1 (a cost question): the title, the text, the
// line of an item icon (by item id, 0: none), its name and the amount (an empty amount hides the line
// and the check box), and buttons 1 and 2. Button 1 shows only with a handler (one that does nothing
// makes it a button that only closes the box); button 2's handler hears whether the check box was
// ticked.
struct CheckDialog
{
    System::Ref<System::String> title;
    System::Ref<System::String> text;
    uint16_t iconItemId = 0;
    System::Ref<System::String> name;
    System::Ref<System::String> amount;
    System::Ref<System::String> label1;
    std::function<void()> onButton1;
    System::Ref<System::String> label2;
    std::function<void(bool checked)> onButton2;
};

// The message box's calls, as the game's UI and the shared windows behind it both take them. A
// layout a UI does not have falls back to the one-button or three-button box.
class MessageBoxCalls
{
public:
    virtual ~MessageBoxCalls() = default;
    // The message box: title, body, the one button (slot 2) with its label and click handler,
    // and the content mode.
    virtual void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                            const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                            int32_t contentMode) = 0;
    // The three-button message box: button 0 with the default label and no handler, button 1 and
    // button 2 with their labels and click handlers (null: the button only closes the box). A UI
    // without the three-button layout shows the one-button box with button 2.
    virtual void ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                             const System::Ref<System::String>& label1, std::function<void()> onButton1,
                             const System::Ref<System::String>& label2, std::function<void()> onButton2, int32_t contentMode)
    {
        (void)label1;
        (void)onButton1;
        ShowDialog(title, body, label2, std::move(onButton2), contentMode);
    }
    // The timed message box: buttons 0 and 2 with their handlers, button 2's label and a countdown
    // of the minutes and seconds on the server clock. A UI without the timed layout shows the
    // one-button box with button 2.
    virtual void ShowTimedDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                 int32_t minutes, int32_t seconds, std::function<void()> onButton0,
                                 const System::Ref<System::String>& label2, std::function<void()> onButton2,
                                 int32_t contentMode)
    {
        (void)minutes;
        (void)seconds;
        (void)onButton0;
        ShowDialog(title, body, label2, std::move(onButton2), contentMode);
    }
    // The three-button box with a countdown of the minutes; when it runs out the box clicks button
    // autoClick (0-2). Button 0 keeps its default label. A UI without timed boxes shows the plain
    // three-button box.
    virtual void ShowTimedDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                  int32_t minutes, std::function<void()> onButton0, const System::Ref<System::String>& label1,
                                  std::function<void()> onButton1, const System::Ref<System::String>& label2,
                                  std::function<void()> onButton2, int32_t autoClick, int32_t contentMode)
    {
        (void)minutes;
        (void)onButton0;
        (void)autoClick;
        ShowDialog3(title, body, label1, std::move(onButton1), label2, std::move(onButton2), contentMode);
    }
    // The box of a layout with an amount or item lines; a UI without these layouts shows the
    // one-button box whose button confirms the start (with button 1: the three-button box).
    // SetLayoutDialogValues replaces the two line values of the shown item-amount box.
    virtual void ShowLayoutDialog(const LayoutDialog& dialog)
    {
        if (dialog.onButton1)
            ShowDialog3(dialog.title, dialog.text, dialog.label1, dialog.onButton1, dialog.confirmLabel, dialog.ConfirmStart(), 0);
        else
            ShowDialog(dialog.title, dialog.text, dialog.confirmLabel, dialog.ConfirmStart(), 0);
    }
    virtual void SetLayoutDialogValues(const System::Ref<System::String>& valueA, const System::Ref<System::String>& valueB)
    {
        (void)valueA;
        (void)valueB;
    }
    // The check-box item box; a UI without that layout shows the one-button or three-button box,
    // unticked.
    virtual void ShowCheckDialog(const CheckDialog& dialog)
    {
        std::function<void()> onButton2;
        if (dialog.onButton2)
            onButton2 = [confirm = dialog.onButton2] { confirm(false); };
        if (dialog.onButton1)
            ShowDialog3(dialog.title, dialog.text, dialog.label1, dialog.onButton1, dialog.label2, std::move(onButton2), 0);
        else
            ShowDialog(dialog.title, dialog.text, dialog.label2, std::move(onButton2), 0);
    }
    // Deactivates the optional part of the message box's layout.
    virtual void HideMessageBox() = 0;
};

class IGameUi : public MessageBoxCalls
{
public:
    // A short message of a message type (7: a notice).
    virtual void ShowMessage(const System::Ref<System::String>& text, int32_t type) = 0;
    // The same with an id the system message window keeps with the message, and with the flag of
    // its flagged form; a UI that keeps neither shows the plain message.
    virtual void ShowMessageWithId(const System::Ref<System::String>& text, int32_t type, int32_t id)
    {
        (void)id;
        ShowMessage(text, type);
    }
    virtual void ShowMessageFlagged(const System::Ref<System::String>& text, int32_t type, bool flag)
    {
        (void)flag;
        ShowMessage(text, type);
    }
    virtual void Open(int32_t windowId, const std::vector<int32_t>& params) = 0;
    // Closes a window, with notification.
    virtual void Close(int32_t windowId) = 0;
    virtual void Navigate(int32_t windowId, const std::vector<int32_t>& params) = 0;
    virtual bool IsShown(int32_t windowId) = 0;
    // Returns to the previous window of the navigation history.
    virtual void Back() = 0;
    // Whether the window is the navigation history's current entry (the navigation brought it); a UI
    // without a history has none.
    virtual bool IsCurrentEntry(int32_t windowId)
    {
        (void)windowId;
        return false;
    }
    // Goes back through the navigation history to the window (kWindowMain: the main window).
    virtual void BackTo(int32_t windowId) = 0;
    // A window's own way back: back through the history when the navigation brought it, else closed
    // alone; a UI that knows where windows came from brings that window back too.
    virtual void Leave(int32_t windowId)
    {
        if (IsCurrentEntry(windowId))
            Back();
        else
            Close(windowId);
    }
    // Pops the navigation history's top entry and closes its window (with notification), then
    // pushes the window and opens it with the parameters; an empty history only opens it.
    virtual void ReplaceTop(int32_t windowId, const std::vector<int32_t>& params) = 0;
    // The loaded window, or null when it was never loaded.
    virtual System::Ref<System::Object> GetWindow(int32_t windowId) = 0;
    // Closes every window.
    virtual void CloseAll() = 0;
    // Moves a shown window under another UI layer; a UI without layers keeps it where it is.
    virtual void SetWindowLayer(int32_t windowId, int32_t layer)
    {
        (void)windowId;
        (void)layer;
    }
};

// The installed UI (null: none). The caller keeps ownership.
void SetGameUi(IGameUi* ui);
IGameUi* GetGameUi();

// Window ids used by the lower layers.
enum : int32_t
{
    kWindowMessageBox = 1,
    kWindowMain = 2,
    kWindowWaiting = 3,
    kWindowLoading = 4,
    kWindowLogin = 101,
    kWindowCreateRole = 102,
};

// The message types of GameUtil.ShowMessage.
enum : int32_t
{
    kMessageNotice = 7,
};

// The static entry points game code calls.
// GameUtil is a namespace: the text helpers add their operations to it in their own header.
namespace GameUtil
{
void ShowMessage(const System::Ref<System::String>& text, int32_t type);
void ShowMessageWithId(int32_t type, const System::Ref<System::String>& text, int32_t id);
void ShowMessageFlagged(int32_t type, const System::Ref<System::String>& text, bool flag);
void ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                int32_t contentMode);
void ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                 const System::Ref<System::String>& label1, std::function<void()> onButton1,
                 const System::Ref<System::String>& label2, std::function<void()> onButton2, int32_t contentMode);
void ShowTimedDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t minutes,
                     int32_t seconds, std::function<void()> onButton0, const System::Ref<System::String>& label2,
                     std::function<void()> onButton2, int32_t contentMode);
// The slider box (the amount layout: button 0 only closes, button 1, labelled label1 or the
// default, hears the chosen value) and the icon box (the items layout with one line: button 1 with
// its handler, hidden without one, and button 2 confirming).
void ShowSliderDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t min,
                      int32_t max, int32_t start, const System::Ref<System::String>& label1,
                      std::function<void(int32_t)> onConfirm);
void ShowIconDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                    const System::Ref<System::String>& name, uint16_t iconItemId, const System::Ref<System::String>& value,
                    const System::Ref<System::String>& label1, std::function<void()> onButton1,
                    const System::Ref<System::String>& label2, std::function<void()> onButton2);
void ShowTimedDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t minutes,
                      std::function<void()> onButton0, const System::Ref<System::String>& label1, std::function<void()> onButton1,
                      const System::Ref<System::String>& label2, std::function<void()> onButton2, int32_t autoClick,
                      int32_t contentMode);
void ShowLayoutDialog(const LayoutDialog& dialog);
void SetLayoutDialogValues(const System::Ref<System::String>& valueA, const System::Ref<System::String>& valueB);
void ShowCheckDialog(const CheckDialog& dialog);
void HideMessageBox();
} // namespace GameUtil

struct UIManager
{
    static void Open(int32_t windowId, const std::vector<int32_t>& params = {});
    static void Close(int32_t windowId);
    static void Navigate(int32_t windowId, const std::vector<int32_t>& params = {});
    static bool IsShown(int32_t windowId);
    static void Back();
    // Closes a window the way it came, as its Back, Close or X does: back through the navigation
    // history when the navigation brought it (what the navigation put away comes back), else on its
    // own; the window it was opened from comes back in front when it had put itself away (the main
    // window only when the person came from there).
    static void Dismiss(int32_t windowId);
    static void BackTo(int32_t windowId);
    static void BackToMain() { BackTo(kWindowMain); }
    static void ReplaceTop(int32_t windowId, const std::vector<int32_t>& params = {});
    static System::Ref<System::Object> GetWindow(int32_t windowId);
    // The loaded window as T, or null when it is not loaded or not a T.
    template<class T>
    static System::Ref<T> GetWindowAs(int32_t windowId)
    {
        return System::As<T>(GetWindow(windowId));
    }
    static void CloseAll();
    static void SetWindowLayer(int32_t windowId, int32_t layer);
};
} // namespace Game
