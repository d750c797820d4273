#include "Game/Config/RegionSettings.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Config/BuildSymbols.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Loading/AssetSource.h"
#include "Game/Log/GameLog.h"
#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Exception.h"
#include "ScriptingAPI/Bindings/ApplicationBindings.h"
#include "ScriptingAPI/Bindings/DebugBindings.h"

#include <nlohmann/json.hpp>

namespace Game
{
using namespace System;

namespace
{
// The edition texts.
namespace T
{
constexpr const char* A1 = "https://tw.zorvo-games.invalid/servers";
constexpr const char* A2 = "zh-TW";
constexpr const char* A3 = "https://tw.zorvo-games.invalid/pay";
constexpr const char* A6 = "https://tw-cdn.zorvo-games.invalid/res/";
constexpr const char* A8 = "https://tw.zorvo-games.invalid/news";
constexpr const char* A11 = "https://tw.zorvo-games.invalid/support";
constexpr const char* H1a = "https://hk.zorvo-games.invalid/servers";
constexpr const char* H1b = "https://hk-ios.zorvo-games.invalid/servers";
constexpr const char* H2 = "zh-HK";
constexpr const char* H3 = "https://hk.zorvo-games.invalid/pay";
constexpr const char* H6 = "https://hk-cdn.zorvo-games.invalid/res/";
constexpr const char* H8 = "https://hk.zorvo-games.invalid/news";
constexpr const char* H9 = "https://hk.zorvo-games.invalid/pay/history";
constexpr const char* H10 = "https://hk.zorvo-games.invalid/community";
constexpr const char* H11 = "https://hk.zorvo-games.invalid/support";
constexpr const char* H13 = "https://apps.zorvo-games.invalid/hk/ios";
constexpr const char* C1a = "https://cn.zorvo-games.invalid/servers";
constexpr const char* C1b = "https://cn-ios.zorvo-games.invalid/servers";
constexpr const char* C1c = "https://th-ios.zorvo-games.invalid/servers";
constexpr const char* C2 = "zh-CN";
constexpr const char* C3 = "https://cn.zorvo-games.invalid/pay";
constexpr const char* C8 = "https://cn.zorvo-games.invalid/news";
constexpr const char* C9 = "https://cn.zorvo-games.invalid/pay/history";
constexpr const char* C11 = "https://cn.zorvo-games.invalid/support";
constexpr const char* T3 = "https://th.zorvo-games.invalid/pay";
constexpr const char* T6 = "https://th-cdn.zorvo-games.invalid/res/";
constexpr const char* T8 = "https://th.zorvo-games.invalid/news";
constexpr const char* T11 = "https://th.zorvo-games.invalid/support";
constexpr const char* I13 = "https://apps.zorvo-games.invalid/tw/ios";
constexpr const char* D = "http://127.0.0.1:8080/res/";
constexpr const char* D5 = "https://cdn.zorvo-games.invalid/common/";
constexpr const char* D10 = "";
constexpr const char* Q = "https://qa.zorvo-games.invalid/res/";
constexpr const char* QC = "https://qa-cn.zorvo-games.invalid/res/";
constexpr const char* R7 = "https://cdn.zorvo-games.invalid/patch/";
constexpr const char* P5 = "standalone";
constexpr const char* P9x = "appstore";
constexpr const char* P9y = "appstore-hk";
constexpr const char* P13x = "googleplay";
constexpr const char* P13y = "googleplay-hk";
constexpr const char* E1 = "Region settings TW: unsupported platform, using ";
constexpr const char* E2 = "Region settings: unsupported platform, using ";
constexpr const char* E3 = "Region settings TH: unsupported platform, using ";
} // namespace T

Ref<String> Str(const char* s) { return String::New(s); }
bool Known(int32_t platform) { return platform == 5 || platform == 9 || platform == 13; }
Ref<String> LogAndAnswer(const char* error, const char* answer)
{
    ZorvoEngine::Debug::LogError(Ref<Object>(String::New(std::string(error) + answer).Get()));
    return Str(answer);
}
bool IsEditor() { return ZorvoEngine::Application::get_isEditor(); }
Ref<String> ByKind(const char* qa, const char* release, const char* other)
{
    switch (BuildConfig::Kind())
    {
    case 2: return Str(qa);
    case 3: return Str(release);
    default: return Str(other);
    }
}
// S1 of HK, CN and TH: platforms 5 and 13 take the first text, 9 the second, others log.
Ref<String> ByPlatform(const char* first, const char* ios, const char* error)
{
    const int32_t p = BuildConfig::Platform();
    if (p == 5 || p == 13)
        return Str(first);
    if (p == 9)
        return Str(ios);
    return LogAndAnswer(error, first);
}
Ref<String> StoreTW()
{
    if (IsEditor())
        return Str("");
    switch (BuildConfig::Platform())
    {
    case 5: return Str(T::P5);
    case 13: return Str(T::P13x);
    case 9: return Str(T::P9x);
    default: return Str("");
    }
}
Ref<String> IosOnly(const char* text) { return Str(BuildConfig::Platform() == 9 ? text : ""); }

// Empty until a build or a test names a server: then nothing is asked and the fallback stands.
std::string& RemoteAddressSetting()
{
    static std::string* address = new std::string();
    return *address;
}
} // namespace

const char* const RegionSettings::kConstantTexts[6] = {"zorvo", "1.0", "Zorvo", "com.zorvo.game", "zorvo-game",
                                                       "com.zorvo.game"};

int32_t RegionSettings::PlatformCode()
{
    switch (BuildConfig::Platform())
    {
    case 5: return 3;
    case 9: return 2;
    case 13: return 1;
    default: return 0;
    }
}

Ref<String> RegionSettings::S1() { return Str(""); }
Ref<String> RegionSettings::S2() { return Str(""); }
Ref<String> RegionSettings::S3() { return Str(""); }
Ref<String> RegionSettings::S4() { return Str(""); }
Ref<String> RegionSettings::S5() { return Str(T::D5); }
Ref<String> RegionSettings::S6() { return ByKind(T::Q, T::A6, T::D); }
Ref<String> RegionSettings::S7() { return ByKind(T::Q, T::R7, T::D); }
Ref<String> RegionSettings::S8() { return Str(""); }
Ref<String> RegionSettings::S9() { return Str(""); }
Ref<String> RegionSettings::S10() { return Str(T::D10); }
Ref<String> RegionSettings::S11() { return Str(""); }
int32_t RegionSettings::S12() { return 1; }
Ref<String> RegionSettings::S13() { return Str(""); }

Ref<String> RegionSettings::Summary()
{
    return String::New(std::to_string(S12()) + "|" + std::to_string(PlatformCode()) + "|" + S1()->ToUtf8() + "|" +
                       std::to_string(kConstant) + "|" + S2()->ToUtf8());
}

Ref<String> RegionSettingsTW::S1()
{
    if (!Known(BuildConfig::Platform()))
        return LogAndAnswer(T::E1, T::A1);
    return Str(T::A1);
}
Ref<String> RegionSettingsTW::S2() { return Str(T::A2); }
Ref<String> RegionSettingsTW::S3() { return Str(T::A3); }
Ref<String> RegionSettingsTW::S4() { return StoreTW(); }
Ref<String> RegionSettingsTW::S6() { return ByKind(T::Q, T::A6, T::D); }
Ref<String> RegionSettingsTW::S8() { return Str(T::A8); }
Ref<String> RegionSettingsTW::S9() { return Str(T::A3); }
Ref<String> RegionSettingsTW::S11() { return Str(T::A11); }
Ref<String> RegionSettingsTW::S13() { return IosOnly(T::I13); }

Ref<String> RegionSettingsHK::S1() { return ByPlatform(T::H1a, T::H1b, T::E2); }
Ref<String> RegionSettingsHK::S2() { return Str(T::H2); }
Ref<String> RegionSettingsHK::S3() { return Str(T::H3); }
Ref<String> RegionSettingsHK::S4()
{
    if (IsEditor())
        return Str("");
    switch (BuildConfig::Platform())
    {
    case 5: return Str(T::P5);
    case 9: return Str(T::P9y);
    case 13: return Str(T::P13y);
    default: return Str("");
    }
}
Ref<String> RegionSettingsHK::S6() { return ByKind(T::Q, T::H6, T::D); }
Ref<String> RegionSettingsHK::S8() { return Str(T::H8); }
Ref<String> RegionSettingsHK::S9() { return Str(T::H9); }
Ref<String> RegionSettingsHK::S10() { return Str(T::H10); }
Ref<String> RegionSettingsHK::S11() { return Str(T::H11); }
int32_t RegionSettingsHK::S12() { return 13; }
Ref<String> RegionSettingsHK::S13() { return IosOnly(T::H13); }

Ref<String> RegionSettingsCN::S1() { return ByPlatform(T::C1a, T::C1b, T::E2); }
Ref<String> RegionSettingsCN::S2() { return Str(T::C2); }
Ref<String> RegionSettingsCN::S3() { return Str(T::C3); }
Ref<String> RegionSettingsCN::S4()
{
    if (IsEditor())
        return Str("");
    const bool channel = (BuildConfig::Flags() & ChannelFlags::kPlatform) != 0;
    switch (BuildConfig::Platform())
    {
    case 5: return Str(T::P5);
    case 9: return Str(channel ? T::P9x : T::P9y);
    case 13: return Str(channel ? T::P13x : T::P13y);
    default: return Str("");
    }
}
Ref<String> RegionSettingsCN::S6() { return ByKind(T::QC, T::H6, T::D); }
Ref<String> RegionSettingsCN::S7() { return ByKind(T::QC, T::R7, T::D); }
Ref<String> RegionSettingsCN::S8() { return Str(T::C8); }
Ref<String> RegionSettingsCN::S9() { return Str(T::C9); }
Ref<String> RegionSettingsCN::S11() { return Str(T::C11); }
Ref<String> RegionSettingsCN::S13() { return Str(""); }

Ref<String> RegionSettingsTH::S1() { return ByPlatform(T::C1a, T::C1c, T::E3); }
Ref<String> RegionSettingsTH::S2() { return Str(T::C2); }
Ref<String> RegionSettingsTH::S3() { return Str(T::T3); }
Ref<String> RegionSettingsTH::S4() { return StoreTW(); }
Ref<String> RegionSettingsTH::S6() { return ByKind(T::Q, T::T6, T::D); }
Ref<String> RegionSettingsTH::S8() { return Str(T::T8); }
Ref<String> RegionSettingsTH::S9() { return Str(T::C9); }
Ref<String> RegionSettingsTH::S11() { return Str(T::T11); }
Ref<String> RegionSettingsTH::S13() { return IosOnly(T::H13); }

Ref<String> RemoteRegionSettingsHK::S6()
{
    switch (BuildConfig::Kind())
    {
    case 2: return Str(T::Q);
    case 3: return m_Downloaded.Get() ? m_Downloaded : nullptr;
    default: return Str(T::D);
    }
}

void RemoteRegionSettingsHK::SetRemoteAddress(const std::string& url) { RemoteAddressSetting() = url; }
const std::string& RemoteRegionSettingsHK::RemoteAddress() { return RemoteAddressSetting(); }

Ref<IEnumerator> RemoteRegionSettingsHK::CreateFetchRoutine()
{
    Ref<RemoteRegionSettingsHK> self(this);
    if (BuildConfig::Kind() != 3)
        co_return;
    // No address: the text is the one a failed download leaves, without asking a host that is not there.
    if (RemoteAddress().empty())
    {
        m_Downloaded = Str(kFallbackText);
        co_return;
    }
    Ref<WebDownload> download = AssetSource::Get().Download(RemoteAddress());
    while (!download->IsDone())
        co_yield nullptr;
    const DisposeDownloadOnExit disposeOnExit{download};
    if (download->Failed())
    {
        m_Downloaded = Str(kFallbackText);
        co_return;
    }
    TakeDownloadedText(download->Text()->ToUtf8());
}

void RemoteRegionSettingsHK::TakeDownloadedText(const std::string& text)
{
    nlohmann::ordered_json records;
    try
    {
        records = nlohmann::ordered_json::parse(text);
    }
    catch (const nlohmann::json::exception& e)
    {
        ThrowFormatException(("The region settings are not JSON: " + std::string(e.what())).c_str());
    }
    if (!records.is_array())
        ThrowFormatException("The region settings are not an array of records.");
    if (records.empty())
        ThrowArgumentOutOfRangeException("index");
    const nlohmann::ordered_json& first = records.at(0);
    if (!first.is_object() && !first.is_null())
        ThrowFormatException("The region settings record is not an object.");
    if (first.is_null() || !first.contains(kValueKey) || first.at(kValueKey).is_null())
        m_Downloaded = nullptr;
    else if (first.at(kValueKey).is_string())
        m_Downloaded = String::New(first.at(kValueKey).get<std::string>());
    else
        ThrowFormatException("The region settings value is not a text.");
}

void BuildConfig::ApplyBuildSymbols()
{
    s_Flags = 0;
    ZORVO_IF_TW(s_Region = 1);
    ZORVO_IF_HK(s_Region = 2);
    ZORVO_IF_CN(s_Region = 4);
    ZORVO_IF_TH(s_Region = 5);
    ZORVO_IF_KWD_DEBUG(s_Kind = 1);
    ZORVO_IF_QA(s_Kind = 2);
    ZORVO_IF_RELEASE(s_Kind = 3);
#if defined(ZORVO_SYMBOL_Platform)
    s_Flags |= ChannelFlags::kPlatform;
#endif
    ZORVO_IF_STANDALONE(s_Platform = 5);
    ZORVO_IF_IOS(s_Platform = 9);
    ZORVO_IF_ANDROID(s_Platform = 13);
}

void BuildConfig::Init()
{
    ApplyBuildSymbols();
    CreateRegionSettings(s_Region);
    s_Initialised = true;
}

Ref<RegionSettings> BuildConfig::Current()
{
    if (!s_Initialised)
        Init();
    return s_Current;
}

void BuildConfig::Configure(int32_t region, int32_t kind, const std::vector<int32_t>& flags, int32_t platform)
{
    s_Region = region;
    s_Kind = kind;
    s_Platform = platform;
    ClearFlags();
    for (int32_t f : flags)
        AddFlags(f);
    CreateRegionSettings(region);
}

Ref<RegionSettings> BuildConfig::CreateRegionSettings(int32_t region)
{
    int slot = -1;
    switch (region)
    {
    case 1: slot = 0; break;
    case 2: slot = 1; break;
    case 4: slot = 2; break;
    case 5: slot = 3; break;
    case 3: return s_Current;
    default:
        GAME_LOG3(String::New("No region settings for region {0}"), region);
        return s_Current;
    }
    if (s_Slots[slot].Get() == nullptr)
    {
        switch (region)
        {
        case 1: s_Slots[slot] = New<RegionSettingsTW>(); break;
        case 2: s_Slots[slot] = New<RemoteRegionSettingsHK>(); break;
        case 4: s_Slots[slot] = New<RegionSettingsCN>(); break;
        default: s_Slots[slot] = New<RegionSettingsTH>(); break;
        }
    }
    s_Current = s_Slots[slot];
    return s_Current;
}

Ref<IEnumerator> BuildConfig::WaitRemoteSettings()
{
    Ref<RemoteRegionSettingsHK> remote = As<RemoteRegionSettingsHK>(PeekCurrent());
    if (remote.Get() == nullptr)
        co_return;
    co_yield CoroutineMgr::Start(remote->CreateFetchRoutine()).Coroutine();
}

void BuildConfig::ResetForTests()
{
    for (auto& slot : s_Slots)
        slot = nullptr;
    s_Current = nullptr;
    s_Region = s_Kind = s_Flags = s_Platform = 0;
    s_Initialised = false;
    RemoteAddressSetting().clear();
}

GAME_DEFINE_CLASS(RegionSettings) {}
GAME_DEFINE_CLASS(RegionSettingsTW) {}
GAME_DEFINE_CLASS(RegionSettingsHK) {}
GAME_DEFINE_CLASS(RegionSettingsCN) {}
GAME_DEFINE_CLASS(RegionSettingsTH) {}
GAME_DEFINE_CLASS(RemoteRegionSettingsHK) {}
} // namespace Game
