#include "Game/UI/GameUi.h"

#include "Runtime/Utilities/Log.h"

#include <string>

namespace Game
{
namespace
{
IGameUi* gUi = nullptr;

std::string Utf8(const System::Ref<System::String>& s)
{
    return s ? s->ToUtf8() : std::string();
}
} // namespace

void SetGameUi(IGameUi* ui) { gUi = ui; }
IGameUi* GetGameUi() { return gUi; }

void GameUtil::ShowMessage(const System::Ref<System::String>& text, int32_t type)
{
    if (gUi)
        gUi->ShowMessage(text, type);
    else
        LogString("Message: " + Utf8(text));
}

void GameUtil::ShowMessageWithId(int32_t type, const System::Ref<System::String>& text, int32_t id)
{
    if (gUi)
        gUi->ShowMessageWithId(text, type, id);
    else
        LogString("Message: " + Utf8(text));
}

void GameUtil::ShowMessageFlagged(int32_t type, const System::Ref<System::String>& text, bool flag)
{
    if (gUi)
        gUi->ShowMessageFlagged(text, type, flag);
    else
        LogString("Message: " + Utf8(text));
}

void GameUtil::ShowDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                          const System::Ref<System::String>& buttonLabel, std::function<void()> onButton,
                          int32_t contentMode)
{
    if (gUi)
        gUi->ShowDialog(title, body, buttonLabel, std::move(onButton), contentMode);
    else
        LogString("Dialog: " + Utf8(title) + ": " + Utf8(body));
}

void GameUtil::ShowDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                           const System::Ref<System::String>& label1, std::function<void()> onButton1,
                           const System::Ref<System::String>& label2, std::function<void()> onButton2, int32_t contentMode)
{
    if (gUi)
        gUi->ShowDialog3(title, body, label1, std::move(onButton1), label2, std::move(onButton2), contentMode);
    else
        LogString("Dialog: " + Utf8(title) + ": " + Utf8(body));
}

void GameUtil::ShowTimedDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                               int32_t minutes, int32_t seconds, std::function<void()> onButton0,
                               const System::Ref<System::String>& label2, std::function<void()> onButton2,
                               int32_t contentMode)
{
    if (gUi)
        gUi->ShowTimedDialog(title, body, minutes, seconds, std::move(onButton0), label2, std::move(onButton2), contentMode);
    else
        LogString("Dialog: " + Utf8(title) + ": " + Utf8(body));
}

void GameUtil::ShowSliderDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                                int32_t min, int32_t max, int32_t start, const System::Ref<System::String>& label1,
                                std::function<void(int32_t)> onConfirm)
{
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kAmount;
    dialog.title = title;
    dialog.text = body;
    dialog.min = min;
    dialog.max = max;
    dialog.start = start;
    dialog.confirmLabel = label1;
    dialog.onConfirm = std::move(onConfirm);
    ShowLayoutDialog(dialog);
}

void GameUtil::ShowIconDialog(const System::Ref<System::String>& title, const System::Ref<System::String>& body,
                              const System::Ref<System::String>& name, uint16_t iconItemId,
                              const System::Ref<System::String>& value, const System::Ref<System::String>& label1,
                              std::function<void()> onButton1, const System::Ref<System::String>& label2,
                              std::function<void()> onButton2)
{
    LayoutDialog dialog;
    dialog.layout = LayoutDialog::kItems;
    dialog.title = title;
    dialog.text = body;
    dialog.lines[0] = LayoutDialog::Line{iconItemId, name, value};
    dialog.label1 = label1;
    dialog.onButton1 = std::move(onButton1);
    dialog.confirmLabel = label2;
    if (onButton2)
        dialog.onConfirm = [onButton2 = std::move(onButton2)](int32_t) { onButton2(); };
    ShowLayoutDialog(dialog);
}

void GameUtil::ShowTimedDialog3(const System::Ref<System::String>& title, const System::Ref<System::String>& body, int32_t minutes,
                                std::function<void()> onButton0, const System::Ref<System::String>& label1,
                                std::function<void()> onButton1, const System::Ref<System::String>& label2,
                                std::function<void()> onButton2, int32_t autoClick, int32_t contentMode)
{
    if (gUi)
        gUi->ShowTimedDialog3(title, body, minutes, std::move(onButton0), label1, std::move(onButton1), label2, std::move(onButton2),
                              autoClick, contentMode);
    else
        LogString("Dialog: " + Utf8(title) + ": " + Utf8(body));
}

void GameUtil::ShowLayoutDialog(const LayoutDialog& dialog)
{
    if (gUi)
        gUi->ShowLayoutDialog(dialog);
    else
        LogString("Dialog: " + Utf8(dialog.title) + ": " + Utf8(dialog.text));
}

void GameUtil::SetLayoutDialogValues(const System::Ref<System::String>& valueA, const System::Ref<System::String>& valueB)
{
    if (gUi)
        gUi->SetLayoutDialogValues(valueA, valueB);
}

void GameUtil::ShowCheckDialog(const CheckDialog& dialog)
{
    if (gUi)
        gUi->ShowCheckDialog(dialog);
    else
        LogString("Dialog: " + Utf8(dialog.title) + ": " + Utf8(dialog.text));
}

void GameUtil::HideMessageBox()
{
    if (gUi)
        gUi->HideMessageBox();
}

void UIManager::Open(int32_t windowId, const std::vector<int32_t>& params)
{
    if (gUi)
        gUi->Open(windowId, params);
}

void UIManager::Close(int32_t windowId)
{
    if (gUi)
        gUi->Close(windowId);
}

void UIManager::Navigate(int32_t windowId, const std::vector<int32_t>& params)
{
    if (gUi)
        gUi->Navigate(windowId, params);
}

bool UIManager::IsShown(int32_t windowId) { return gUi && gUi->IsShown(windowId); }

void UIManager::Back()
{
    if (gUi)
        gUi->Back();
}

void UIManager::Dismiss(int32_t windowId)
{
    if (gUi)
        gUi->Leave(windowId);
}

void UIManager::BackTo(int32_t windowId)
{
    if (gUi)
        gUi->BackTo(windowId);
}

void UIManager::ReplaceTop(int32_t windowId, const std::vector<int32_t>& params)
{
    if (gUi)
        gUi->ReplaceTop(windowId, params);
}

System::Ref<System::Object> UIManager::GetWindow(int32_t windowId)
{
    return gUi ? gUi->GetWindow(windowId) : System::Ref<System::Object>();
}

void UIManager::CloseAll()
{
    if (gUi)
        gUi->CloseAll();
}

void UIManager::SetWindowLayer(int32_t windowId, int32_t layer)
{
    if (gUi)
        gUi->SetWindowLayer(windowId, layer);
}
} // namespace Game
