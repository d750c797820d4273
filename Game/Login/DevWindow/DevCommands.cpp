#include "Game/Login/DevWindow/DevCommands.h"

#include "Game/Foundation/EngineNames.h"
#include "Game/Login/RequestWaitCtrl.h"
#include "Game/Module3/Win12Ctrl.h"
#include "Game/Network/NetManager.h"
#include "Game/Network/PacketIO.h"
#include "Game/Text/GameText.h"
#include "Game/Text/Misc/MiscUtil.h"
#include "Game/UI/GameUi.h"
#include "Platform/Managed/Exception.h"
#include "Platform/Managed/Number.h"
#include "Runtime/Utilities/Log.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

#include <cstdint>
#include <limits>

namespace Game
{
namespace
{
const ZorvoEngine::Color kOn{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
const ZorvoEngine::Color kOff{0, 0, 0, 1};

void Log(const char16_t* line) { ZorvoEngine::Debug::Log(String::New(line)); }
bool Empty(const Ref<String>& s) { return !s || s->get_Length() == 0; }

bool TryParseInt32(const Ref<String>& s, int32_t& out)
{
    int64_t v = 0;
    if (!s || !System::Number::TryParseInt64(s->View(), std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max(), v))
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The strict parse: bad text ends the command (logged), nothing is sent or opened.
template<class F>
void Strict(const char* command, F run)
{
    try
    {
        run();
    }
    catch (const System::ManagedException& e)
    {
        ErrorString(std::string("Developer command ") + command + ": " + e.what());
    }
}
} // namespace

void DevCommands::Recolour()
{
    switchAColour = serverSwitchA ? kOn : kOff;
    switchBColour = serverSwitchB ? kOn : kOff;
}

void DevCommands::ToggleServerSwitchA()
{
    serverSwitchA = !serverSwitchA;
    PacketIO::BeginRequest();
    PacketIO::WriteBoolean(serverSwitchA);
    NetManager::SendRequest(5, 201, true);
    Recolour();
}

void DevCommands::ToggleServerSwitchB()
{
    serverSwitchB = !serverSwitchB;
    PacketIO::BeginRequest();
    PacketIO::WriteBoolean(serverSwitchB);
    NetManager::SendRequest(5, 200, true);
    Recolour();
}

void DevCommands::SendDebugValue(int8_t kind)
{
    if (Empty(valueInput))
    {
        Log(kNoValue);
        return;
    }
    int32_t value = 0;
    if (!TryParseInt32(valueInput, value))
    {
        Log(kNotANumber);
        return;
    }
    PacketIO::BeginRequest();
    PacketIO::WriteSByte(kind);
    PacketIO::WriteInt32(value);
    NetManager::SendRequest(250, 3, true);
}

void DevCommands::LogTextOfId()
{
    if (Empty(valueInput))
    {
        Log(kNoTextId);
        return;
    }
    int32_t id = 0;
    if (!TryParseInt32(valueInput, id))
    {
        Log(kTextNotANumber);
        return;
    }
    const Ref<String> text = GameText::GetText(id);
    if (!Empty(text))
        ZorvoEngine::Debug::Log(text);
}

void DevCommands::PreviewInputText()
{
    if (Empty(thirdInput))
        return;
    previewTextA = thirdInput;
    previewTextB = thirdInput;
}

void DevCommands::SendModule4Sub118()
{
    if (Empty(thirdInput))
        return;
    Strict("SendModule4Sub118", [&] {
        const uint16_t value = static_cast<uint16_t>(System::Number::ParseInt64(thirdInput->View(), 0, 65535));
        PacketIO::BeginRequest();
        PacketIO::WriteUInt16(value);
        NetManager::SendRequest(4, 118, true);
    });
}

void DevCommands::PreviewTextOfId()
{
    if (Empty(textIdInput))
        return;
    Strict("PreviewTextOfId", [&] {
        const int32_t id = static_cast<int32_t>(System::Number::ParseInt64(
            textIdInput->View(), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        previewTextA = GameText::GetText(id);
    });
}

void DevCommands::CloseSelf()
{
    if (UIManager::IsShown(kWindowId))
        UIManager::Close(kWindowId);
}

void DevCommands::CloseAndNavigate(int32_t windowId, std::vector<int32_t> params)
{
    CloseSelf();
    UIManager::Navigate(windowId, params);
}

void DevCommands::OpenWindow12()
{
    if (AskFor(valueInput, kHintCategory))
        return;
    const uint8_t category = static_cast<uint8_t>(MiscUtil::ParseIntOrZero(valueInput));
    CloseSelf();
    Win12Ctrl::Instance()->selectedCategory = category;
    UIManager::Navigate(12, {1, category});
}

void DevCommands::OpenWindow777()
{
    CloseSelf();
    UIManager::Open(777, {});
}

bool DevCommands::AskFor(Ref<String>& input, const char16_t* hint)
{
    if (Empty(input) || input->View() == std::u16string_view(hint))
    {
        input = String::New(hint);
        return true;
    }
    return false;
}

void DevCommands::OpenWindow80()
{
    if (AskFor(valueInput, kHintFirst) || AskFor(secondInput, kHintSecond) || AskFor(thirdInput, kHintThird))
        return;
    CloseAndNavigate(80, {MiscUtil::ParseIntOrZero(valueInput), MiscUtil::ParseIntOrZero(secondInput),
                          MiscUtil::ParseIntOrZero(thirdInput)});
}

void DevCommands::OpenWindow48(int32_t argument) { CloseAndNavigate(48, {argument}); }

void DevCommands::OpenWindow138()
{
    if (AskFor(valueInput, kHintPage))
        return;
    CloseAndNavigate(138, {MiscUtil::ParseIntOrZero(valueInput)});
}

void DevCommands::DumpPendingRequests() { RequestWaitCtrl::Instance()->LogPending(); }
} // namespace Game
