#pragma once
// The developer command window (999) without its widgets: the commands that send debug requests,
// preview texts, dump state to the log and open feature windows with typed parameters. Inputs are
// the texts of the window's input fields; the window copies them in before a command runs.

#include "Platform/Managed/String.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <cstdint>
#include <vector>

namespace Game
{
class DevCommands
{
public:
    static constexpr int32_t kWindowId = 999;
    // The fixed log lines: no value, not a number, no text id, text not a number.
    static constexpr const char16_t* kNoValue = u"No value was entered.";
    static constexpr const char16_t* kNotANumber = u"The value is not a number.";
    static constexpr const char16_t* kNoTextId = u"No text id was entered.";
    static constexpr const char16_t* kTextNotANumber = u"The text is not a number.";
    // The hints written into an input that a command needs.
    static constexpr const char16_t* kHintStage = u"stage";
    static constexpr const char16_t* kHintFirst = u"first value";
    static constexpr const char16_t* kHintSecond = u"second value";
    static constexpr const char16_t* kHintThird = u"third value";
    static constexpr const char16_t* kHintPage = u"page";
    static constexpr const char16_t* kHintCategory = u"category";

    bool serverSwitchA = false;
    bool serverSwitchB = false;
    ZorvoEngine::Color switchAColour{0, 0, 0, 1};
    ZorvoEngine::Color switchBColour{0, 0, 0, 1};
    System::Ref<System::String> valueInput = System::String::Empty();
    System::Ref<System::String> secondInput = System::String::Empty();
    System::Ref<System::String> thirdInput = System::String::Empty();
    System::Ref<System::String> textIdInput = System::String::Empty();
    System::Ref<System::String> previewTextA = System::String::Empty();
    System::Ref<System::String> previewTextB = System::String::Empty();

    void Recolour();
    void ToggleServerSwitchA();
    void ToggleServerSwitchB();
    void SendDebugValueKind1() { SendDebugValue(1); }
    void SendDebugValueKind2() { SendDebugValue(2); }
    void LogTextOfId();
    void PreviewInputText();
    void SendModule4Sub118();
    void PreviewTextOfId();
    // Window 12's slots of a category: the value, cut to a byte, is the category.
    void OpenWindow12();
    void OpenWindow777();
    void OpenWindow80();
    void CloseSelf();
    void OpenWindow48(int32_t argument);
    void OpenWindow111() { CloseAndNavigate(111, {}); }
    void OpenWindow127() { CloseAndNavigate(127, {}); }
    void OpenWindow87() { CloseAndNavigate(87, {}); }
    void OpenWindow113() { CloseAndNavigate(113, {1}); }
    void OpenWindow106() { CloseAndNavigate(106, {255}); }
    void OpenWindow44() { CloseAndNavigate(44, {}); }
    void OpenWindow60() { CloseAndNavigate(60, {}); }
    void OpenWindow60With1() { CloseAndNavigate(60, {1}); }
    void OpenWindow138();
    void DumpPendingRequests();

private:
    void SendDebugValue(int8_t kind);
    void CloseAndNavigate(int32_t windowId, std::vector<int32_t> params);
    // An input that is empty or still shows its hint gets the hint; true when it did.
    static bool AskFor(System::Ref<System::String>& input, const char16_t* hint);
};
} // namespace Game
