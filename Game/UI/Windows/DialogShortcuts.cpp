#include "Game/UI/Windows/DialogShortcuts.h"

#include "Game/Text/GameSprites.h"
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Game/UI/Windows/NoticeWindow.h"
#include "Runtime/Utilities/Log.h"

#include <functional>
#include <string>

namespace Game
{
namespace
{
template<class T>
Ref<T> Loaded(int32_t id)
{
    Ref<Ui::UIManager> manager = Ui::UIManager::Instance();
    if (IsDead(manager.Get()))
        return nullptr;
    Ref<T> window = System::As<T>(manager->GetWindow(id));
    return IsDead(window.Get()) ? nullptr : window;
}

Ref<String> NoLabel() { return String::Empty(); }

// Runs the call on the loaded window of the id, or, while it is not loaded, once the UI manager's
// load has brought it: a message or dialog asked for is shown, never dropped because its window is
// not there yet. The calls for one window keep their order.
template<class T>
void OnWindow(int32_t id, const char* what, std::function<void(T&)> call)
{
    if (Ref<T> window = Loaded<T>(id))
    {
        call(*window);
        return;
    }
    Ref<Ui::UIManager> manager = Ui::UIManager::Instance();
    if (IsDead(manager.Get()))
    {
        WarningString(std::string("GameUtil: no UI manager to show the ") + what + " in window " + std::to_string(id));
        return;
    }
    LogString(std::string("GameUtil: window ") + std::to_string(id) + " is not loaded yet: the " + what + " waits for it");
    manager->WhenLoaded(id, [id, call = std::move(call)] {
        if (Ref<T> window = Loaded<T>(id))
            call(*window);
    });
}

void OnBox(std::function<void(MessageBoxWindow&)> call)
{
    OnWindow<MessageBoxWindow>(MessageBoxWindow::kWindowId, "dialog", std::move(call));
}

// The message box's buttons 0 (its default label), 1 and 2 of one layout set through that layout's
// setter.
using ButtonSetter = void (MessageBoxWindow::*)(int32_t, const Ref<GameObjectEventHandler>&, int32_t, const Ref<String>&);
void SetButtons(MessageBoxWindow& b, ButtonSetter set, const GameUtil::Handler& cb0, int32_t tag0, const GameUtil::Handler& cb1,
                int32_t tag1, const Ref<String>& label1, const GameUtil::Handler& cb2, int32_t tag2, const Ref<String>& label2)
{
    (b.*set)(0, cb0, tag0, NoLabel());
    (b.*set)(1, cb1, tag1, label1);
    (b.*set)(2, cb2, tag2, label2);
}

// The message box laid out for buttons 0 (its default label) and 2.
void SetTwoButtons(MessageBoxWindow& box, const GameUtil::Handler& cb0, int32_t tag0, const GameUtil::Handler& cb2, int32_t tag2,
                   const Ref<String>& label2)
{
    box.SetButton(0, cb0, tag0, NoLabel());
    box.SetButton(2, cb2, tag2, label2);
    box.SetLayout(true, false, false);
}
} // namespace

Ref<MessageBoxWindow> GameUtil::GetMessageBox() { return Loaded<MessageBoxWindow>(MessageBoxWindow::kWindowId); }
Ref<NoticeWindow> GameUtil::GetNoticeWindow() { return Loaded<NoticeWindow>(NoticeWindow::kWindowId); }

void GameUtil::ShowMessage(int32_t type, const Ref<String>& text) { ShowMessageWithPriority(type, text, false); }

namespace
{
// Type 9 and 12 notices carry the id of their effect row; the lower layers' GameUtil::ShowMessageWithId
// reaches this through the UI manager's game UI once the windows' module is installed.
void NoticeWithId(int32_t type, const Ref<String>& text, int32_t id)
{
    if (type < 7 || type > 12)
        return;
    OnWindow<NoticeWindow>(NoticeWindow::kWindowId, "notice", [type, text, id](NoticeWindow& w) { w.Show(type, text, id, false); });
}
} // namespace

void GameUtil::ShowMessageWithPriority(int32_t type, const Ref<String>& text, bool priority)
{
    if (type < 7 || type > 12)
        return;
    OnWindow<NoticeWindow>(NoticeWindow::kWindowId, "notice",
                           [type, text, priority](NoticeWindow& w) { w.Show(type, text, 0, priority); });
}

void GameUtil::ShowDialog(const Ref<String>& title, const Ref<String>& text, const Handler& cb0, int32_t tag0,
                          const Handler& cb2, int32_t tag2, const Ref<String>& label2, int32_t alignment)
{
    OnBox([=](MessageBoxWindow& box) {
        SetTwoButtons(box, cb0, tag0, cb2, tag2, label2);
        box.SetContent(title, text, alignment, String::Empty(), 0, 0);
    });
}

void GameUtil::ShowDialog3(const Ref<String>& title, const Ref<String>& text, const Handler& cb0, int32_t tag0,
                           const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2, int32_t tag2,
                           const Ref<String>& label2, int32_t alignment)
{
    OnBox([=](MessageBoxWindow& box) {
        SetButtons(box, &MessageBoxWindow::SetButton, cb0, tag0, cb1, tag1, label1, cb2, tag2, label2);
        box.SetLayout(false, false, false);
        box.SetContent(title, text, alignment, String::Empty(), 0, 0);
    });
}

void GameUtil::ShowDialog3Ex(const Ref<String>& title, const Ref<String>& text, int32_t minutes, const Handler& cb0,
                             int32_t tag0, const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2,
                             int32_t tag2, const Ref<String>& label2, const Ref<String>& countdownFormat,
                             int32_t autoClickIndex, int32_t alignment)
{
    OnBox([=](MessageBoxWindow& box) {
        SetButtons(box, &MessageBoxWindow::SetButton, cb0, tag0, cb1, tag1, label1, cb2, tag2, label2);
        box.SetLayout(false, false, false);
        box.SetAutoClickIndex(autoClickIndex);
        box.SetContent(title, text, alignment, countdownFormat, minutes, 0);
    });
}

void GameUtil::ShowTimedDialog(const Ref<String>& title, const Ref<String>& text, int32_t minutes, int32_t seconds,
                               const Handler& cb0, int32_t tag0, const Handler& cb2, int32_t tag2, const Ref<String>& label2,
                               const Ref<String>& countdownFormat, int32_t alignment)
{
    OnBox([=](MessageBoxWindow& box) {
        SetTwoButtons(box, cb0, tag0, cb2, tag2, label2);
        box.SetAutoClickIndex(2);
        box.SetContent(title, text, alignment, countdownFormat, minutes, seconds);
    });
}

void GameUtil::ShowIconDialog(const Ref<String>& title, const Ref<String>& text, const Ref<String>& name0,
                              const SpriteRef& icon0, const Ref<String>& value0, const Ref<String>& name1,
                              const SpriteRef& icon1, const Ref<String>& value1, const Handler& cb0, int32_t tag0,
                              const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2, int32_t tag2,
                              const Ref<String>& label2)
{
    OnBox([=](MessageBoxWindow& box) {
        SetButtons(box, &MessageBoxWindow::SetItemsButton, cb0, tag0, cb1, tag1, label1, cb2, tag2, label2);
        box.SetLayout(!cb1, true, false);
        box.SetItemsContent(title, text, name0, icon0, value0, name1, icon1, value1);
    });
}

void GameUtil::ShowSliderDialog(const Ref<String>& title, const Ref<String>& format, int32_t min, int32_t max,
                                int32_t start, const Handler& cb0, const Handler& cb1, const Ref<String>& label1)
{
    OnBox([=](MessageBoxWindow& box) {
        box.SetAmountButton(0, cb0, NoLabel());
        box.SetAmountButton(1, cb1, label1);
        box.SetAmountContent(title, format, min, max, start);
    });
}

void GameUtil::ShowItemAmountDialog(const Ref<String>& title, const Ref<String>& format, int32_t min, int32_t max,
                                    int32_t start, const Ref<String>& nameA, const Ref<String>& nameB,
                                    const SpriteRef& iconA, const SpriteRef& iconB, const Ref<String>& valueA,
                                    const Ref<String>& valueB, const Handler& cb0, const Handler& cb1,
                                    const Ref<String>& label1, const Handler& cb2)
{
    OnBox([=](MessageBoxWindow& box) {
        box.SetItemAmountButton(0, cb0, NoLabel());
        box.SetItemAmountButton(1, cb1, label1);
        box.SetItemAmountButton(2, cb2, NoLabel());
        box.SetItemAmountContent(title, format, min, max, start, nameA, nameB, iconA, iconB, valueA, valueB);
    });
}

void GameUtil::SetItemAmountCounts(const Ref<String>& valueA, const Ref<String>& valueB)
{
    if (Ref<MessageBoxWindow> box = GetMessageBox())
        box->SetItemAmountCounts(valueA, valueB);
}

void GameUtil::ShowCheckBoxItemDialog(const Ref<String>& title, const Ref<String>& text, const Ref<String>& line2,
                                      const SpriteRef& icon, const Ref<String>& checkText, const Handler& cb0, int32_t tag0,
                                      const Handler& cb1, int32_t tag1, const Ref<String>& label1, const Handler& cb2,
                                      int32_t tag2, const Ref<String>& label2)
{
    OnBox([=](MessageBoxWindow& box) {
        SetButtons(box, &MessageBoxWindow::SetCheckBoxItemButton, cb0, tag0, cb1, tag1, label1, cb2, tag2, label2);
        box.SetLayout(!cb1, false, true);
        box.SetCheckBoxItemContent(title, text, line2, icon, checkText);
    });
}

void GameUtil::ShowInputDialog(const Ref<String>& title, const Ref<String>& hint, const Ref<String>& note,
                               const Ref<String>& initialText, int32_t characterLimit, const Ref<TextInputHandler>& cb0,
                               int32_t tag0, const Ref<TextInputHandler>& cb1, int32_t tag1, const Ref<String>& label1,
                               InputEmpty empty)
{
    OnBox([=](MessageBoxWindow& box) {
        box.SetInputButton(0, cb0, tag0, NoLabel());
        box.SetInputButton(1, cb1, tag1, label1);
        box.SetInputContent(title, initialText, characterLimit, hint, note, empty);
    });
}

void GameUtil::HideMessageBoxCloseButton()
{
    if (Ref<MessageBoxWindow> box = GetMessageBox())
        box->HideCloseButton();
}

void GameUtil::CloseMessageBox()
{
    Ref<MessageBoxWindow> box = GetMessageBox();
    if (box && Ui::UIManager::Instance()->IsWindowShown(MessageBoxWindow::kWindowId))
        box->RequestClose();
}

namespace
{
class WindowCalls final : public SharedWindowCalls
{
public:
    void ShowMessage(const Ref<String>& text, int32_t type) override { GameUtil::ShowMessage(type, text); }
    void ShowMessageWithId(const Ref<String>& text, int32_t type, int32_t id) override { NoticeWithId(type, text, id); }
    void ShowDialog(const Ref<String>& title, const Ref<String>& body, const Ref<String>& buttonLabel,
                    std::function<void()> onButton, int32_t alignment) override
    {
        GameUtil::Handler handler;
        if (onButton)
            handler = GameObjectEventHandler::New([onButton](GameObjectRef, int32_t) { onButton(); });
        GameUtil::ShowDialog(title, body, nullptr, 0, handler, 0, buttonLabel ? buttonLabel : String::Empty(), alignment);
    }
    void ShowDialog3(const Ref<String>& title, const Ref<String>& body, const Ref<String>& label1,
                     std::function<void()> onButton1, const Ref<String>& label2, std::function<void()> onButton2,
                     int32_t alignment) override
    {
        GameUtil::ShowDialog3(title, body, nullptr, 0, HandlerOf(std::move(onButton1)), 0, label1 ? label1 : String::Empty(),
                              HandlerOf(std::move(onButton2)), 0, label2 ? label2 : String::Empty(), alignment);
    }
    void ShowTimedDialog(const Ref<String>& title, const Ref<String>& body, int32_t minutes, int32_t seconds,
                         std::function<void()> onButton0, const Ref<String>& label2, std::function<void()> onButton2,
                         int32_t alignment) override
    {
        GameUtil::ShowTimedDialog(title, body, minutes, seconds, HandlerOf(std::move(onButton0)), 0,
                                  HandlerOf(std::move(onButton2)), 0, label2 ? label2 : String::Empty(), String::Empty(),
                                  alignment);
    }
    void ShowTimedDialog3(const Ref<String>& title, const Ref<String>& body, int32_t minutes, std::function<void()> onButton0,
                          const Ref<String>& label1, std::function<void()> onButton1, const Ref<String>& label2,
                          std::function<void()> onButton2, int32_t autoClick, int32_t alignment) override
    {
        GameUtil::ShowDialog3Ex(title, body, minutes, HandlerOf(std::move(onButton0)), 0, HandlerOf(std::move(onButton1)), 0,
                                label1 ? label1 : String::Empty(), HandlerOf(std::move(onButton2)), 0,
                                label2 ? label2 : String::Empty(), nullptr, autoClick, alignment);
    }
    void ShowLayoutDialog(const LayoutDialog& d) override
    {
        const auto amountHandler = [](std::function<void(int32_t)> f) -> GameUtil::Handler {
            if (!f)
                return nullptr;
            return GameObjectEventHandler::New([f](GameObjectRef, int32_t amount) { f(amount); });
        };
        const Ref<String> label = d.confirmLabel ? d.confirmLabel : String::Empty();
        const Ref<String> name0 = Safe(d.lines[0].name), value0 = Safe(d.lines[0].value);
        const Ref<String> name1 = Safe(d.lines[1].name), value1 = Safe(d.lines[1].value);
        switch (d.layout)
        {
        case LayoutDialog::kAmount:
            GameUtil::ShowSliderDialog(d.title, d.text, d.min, d.max, d.start, nullptr, amountHandler(d.onConfirm), label);
            break;
        case LayoutDialog::kItems:
        {
            std::function<void(int32_t)> confirm = d.onConfirm;
            const int32_t start = d.start;
            GameUtil::ShowIconDialog(d.title, d.text, name0, Icon(d.lines[0].iconItemId), value0, name1, Icon(d.lines[1].iconItemId),
                                     value1, nullptr, 0, HandlerOf(d.onButton1), 0, Safe(d.label1),
                                     HandlerOf([confirm, start] {
                                         if (confirm)
                                             confirm(start);
                                     }),
                                     0, label);
            break;
        }
        case LayoutDialog::kItemAmount:
            GameUtil::ShowItemAmountDialog(d.title, d.text, d.min, d.max, d.start, name0, name1, Icon(d.lines[0].iconItemId),
                                           Icon(d.lines[1].iconItemId), value0, value1, nullptr, amountHandler(d.onConfirm),
                                           label, amountHandler(d.onStep));
            break;
        }
    }
    void SetLayoutDialogValues(const Ref<String>& valueA, const Ref<String>& valueB) override
    {
        GameUtil::SetItemAmountCounts(Safe(valueA), Safe(valueB));
    }
    void ShowCheckDialog(const CheckDialog& d) override
    {
        GameUtil::Handler confirm;
        if (d.onButton2)
            confirm = GameObjectEventHandler::New([f = d.onButton2](GameObjectRef, int32_t value) { f(value >= 1000); });
        GameUtil::ShowCheckBoxItemDialog(d.title, Safe(d.text), Safe(d.name), Icon(d.iconItemId), Safe(d.amount), nullptr, 0,
                                         HandlerOf(d.onButton1), 0, Safe(d.label1), confirm, 0, Safe(d.label2));
    }
    void HideMessageBox() override { GameUtil::HideMessageBoxCloseButton(); }

private:
    static Ref<String> Safe(const Ref<String>& s) { return s ? s : String::Empty(); }
    static GameUtil::SpriteRef Icon(uint16_t itemId)
    {
        return itemId == 0 ? nullptr : System::As<ZorvoEngine::Sprite>(GameUtil::GetItemIcon(itemId));
    }
    static GameUtil::Handler HandlerOf(std::function<void()> onButton)
    {
        if (!onButton)
            return nullptr;
        return GameObjectEventHandler::New([onButton](GameObjectRef, int32_t) { onButton(); });
    }
};
WindowCalls s_WindowCalls;
} // namespace

void Ui::InstallSharedWindows() { UIManager::SetSharedWindows(&s_WindowCalls); }
} // namespace Game
