#pragma once
// The script bridge to a native advertising service: six static events that such a service would
// raise and its six calls. No advertising service exists on this platform, so the calls answer
// "nothing shown" and nothing raises the events by itself.

#include "Platform/Managed/ClassInfo.h"
#include "Platform/Managed/Delegate.h"
#include "Platform/Managed/Object.h"
#include "Platform/Managed/String.h"

#include <cstdint>

namespace ZorvoEngine::Advertisements
{
using System::Ref;

class ZorvoAdsInternal : public System::Object
{
    ZORVO_CLASS(ZorvoAdsInternal, System::Object)

public:
    using PlainCallback = System::Action<>;
    using TextFlagCallback = System::Action<Ref<System::String>, bool>;

    // Events 0 to 3 and 5 take no arguments; event 4 takes (text, flag).
    static Ref<PlainCallback> AdsEvent0, AdsEvent1, AdsEvent2, AdsEvent3, AdsEvent5;
    static Ref<TextFlagCallback> AdsEvent4;

    // n is 0 to 5 except 4.
    static void AddHandler(int32_t n, const Ref<PlainCallback>& handler);
    static void RemoveHandler(int32_t n, const Ref<PlainCallback>& handler);
    static void AddHandler4(const Ref<TextFlagCallback>& handler);
    static void RemoveHandler4(const Ref<TextFlagCallback>& handler);
    static void RemoveAllEventHandlers();
    static void Raise(int32_t n);
    static void Raise4(const Ref<System::String>& text, bool flag);

    static void RegisterNative();
    static void Init(const Ref<System::String>& gameId, bool testMode, bool debugMode, const Ref<System::String>& engineVersion);
    static bool Show(const Ref<System::String>& zoneId, const Ref<System::String>& rewardItemKey,
                     const Ref<System::String>& options);
    static bool CanShowAds(const Ref<System::String>& zoneId);
    static void SetLogLevel(int32_t level);
    static void SetCampaignDataURL(const Ref<System::String>& url);
};

void RegisterAdsInternalCalls();
} // namespace ZorvoEngine::Advertisements
