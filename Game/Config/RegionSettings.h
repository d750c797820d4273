#pragma once
// The edition of this build (region, build kind, platform and channel flags, chosen by the build
// symbols) and the region settings that answer the texts and numbers that differ between
// editions. In release builds of the HK edition one text is downloaded once at start-up.

#include "Platform/Managed/Enumerator.h"
#include "Platform/Managed/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Game
{
enum class BuildRegion : int32_t
{
    None = 0,
    TW = 1,
    HK = 2,
    Region3 = 3,
    CN = 4,
    TH = 5,
};
enum class BuildKind : int32_t
{
    None = 0,
    Debug = 1,
    QA = 2,
    Release = 3,
};
enum class BuildPlatform : int32_t
{
    None = 0,
    Standalone = 5,
    IOS = 9,
    Android = 13,
};
struct ChannelFlags
{
    static constexpr int32_t kPlatform = 16;
};

class RegionSettings : public System::Object
{
    ZORVO_CLASS(RegionSettings, System::Object)

    // Platform 5 -> 3, 9 -> 2, 13 -> 1, other -> 0.
    static int32_t PlatformCode();
    static constexpr int32_t kConstant = 1;
    static const char* const kConstantTexts[6];

    // The answers S1 to S13 (S12 is a number).
    virtual System::Ref<System::String> S1();
    virtual System::Ref<System::String> S2();
    virtual System::Ref<System::String> S3();
    virtual System::Ref<System::String> S4();
    virtual System::Ref<System::String> S5();
    virtual System::Ref<System::String> S6();
    virtual System::Ref<System::String> S7();
    virtual System::Ref<System::String> S8();
    virtual System::Ref<System::String> S9();
    virtual System::Ref<System::String> S10();
    virtual System::Ref<System::String> S11();
    virtual int32_t S12();
    virtual System::Ref<System::String> S13();
    // S12, the platform code, S1, the constant and S2 in one text.
    System::Ref<System::String> Summary();
};

class RegionSettingsTW : public RegionSettings
{
    ZORVO_CLASS(RegionSettingsTW, RegionSettings)
    System::Ref<System::String> S1() override;
    System::Ref<System::String> S2() override;
    System::Ref<System::String> S3() override;
    System::Ref<System::String> S4() override;
    System::Ref<System::String> S6() override;
    System::Ref<System::String> S8() override;
    System::Ref<System::String> S9() override;
    System::Ref<System::String> S11() override;
    System::Ref<System::String> S13() override;
};

class RegionSettingsHK : public RegionSettings
{
    ZORVO_CLASS(RegionSettingsHK, RegionSettings)
    System::Ref<System::String> S1() override;
    System::Ref<System::String> S2() override;
    System::Ref<System::String> S3() override;
    System::Ref<System::String> S4() override;
    System::Ref<System::String> S6() override;
    System::Ref<System::String> S8() override;
    System::Ref<System::String> S9() override;
    System::Ref<System::String> S10() override;
    System::Ref<System::String> S11() override;
    int32_t S12() override;
    System::Ref<System::String> S13() override;
};

class RegionSettingsCN : public RegionSettings
{
    ZORVO_CLASS(RegionSettingsCN, RegionSettings)
    System::Ref<System::String> S1() override;
    System::Ref<System::String> S2() override;
    System::Ref<System::String> S3() override;
    System::Ref<System::String> S4() override;
    System::Ref<System::String> S6() override;
    System::Ref<System::String> S7() override;
    System::Ref<System::String> S8() override;
    System::Ref<System::String> S9() override;
    System::Ref<System::String> S11() override;
    System::Ref<System::String> S13() override;
};

class RegionSettingsTH : public RegionSettings
{
    ZORVO_CLASS(RegionSettingsTH, RegionSettings)
    System::Ref<System::String> S1() override;
    System::Ref<System::String> S2() override;
    System::Ref<System::String> S3() override;
    System::Ref<System::String> S4() override;
    System::Ref<System::String> S6() override;
    System::Ref<System::String> S8() override;
    System::Ref<System::String> S9() override;
    System::Ref<System::String> S11() override;
    System::Ref<System::String> S13() override;
};

// The HK settings whose release text of S6 is downloaded at start-up.
class RemoteRegionSettingsHK : public RegionSettingsHK
{
    ZORVO_CLASS(RemoteRegionSettingsHK, RegionSettingsHK)
    System::Ref<System::String> S6() override;
    System::Ref<System::IEnumerator> CreateFetchRoutine();
    // Takes the downloaded text: the "value" text of the first record of a JSON array, or null when
    // that record has none. A text that is no such array throws (the fetch routine then fails).
    void TakeDownloadedText(const std::string& text);
    System::Ref<System::String> m_Downloaded;

    // Where the text is fetched from (a setting, empty for none) and what stands in when the fetch
    // fails or there is no address.
    static void SetRemoteAddress(const std::string& url);
    static const std::string& RemoteAddress();
    static constexpr const char* kFallbackText = "https://notice.hk.zorvo-games.invalid/release";
    static constexpr const char* kValueKey = "value";
};

class BuildConfig
{
public:
    static void Init();
    static System::Ref<RegionSettings> Current();
    static System::Ref<RegionSettings> PeekCurrent() { return s_Current; }
    static int32_t Region() { return s_Region; }
    static int32_t Kind() { return s_Kind; }
    static int32_t Flags() { return s_Flags; }
    static int32_t Platform() { return s_Platform; }
    static bool IsInitialised() { return s_Initialised; }
    static void ApplyBuildSymbols();
    static void Configure(int32_t region, int32_t kind, const std::vector<int32_t>& flags, int32_t platform);
    static void ClearFlags() { s_Flags = 0; }
    static void AddFlags(int32_t flags) { s_Flags |= flags; }
    static System::Ref<RegionSettings> CreateRegionSettings(int32_t region);
    static System::Ref<System::IEnumerator> WaitRemoteSettings();
    // Tests: nothing configured, no settings objects.
    static void ResetForTests();

private:
    static inline System::Ref<RegionSettings> s_Slots[4];
    static inline System::Ref<RegionSettings> s_Current;
    static inline int32_t s_Region = 0, s_Kind = 0, s_Flags = 0, s_Platform = 0;
    static inline bool s_Initialised = false;
};
} // namespace Game
