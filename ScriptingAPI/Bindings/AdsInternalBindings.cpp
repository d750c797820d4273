#include "ScriptingAPI/Bindings/AdsInternalBindings.h"

#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/ScriptingGlue.h"
#include "ScriptingAPI/Core/InternalCall.h"
#include "ScriptingAPI/Bindings/ShellServiceBindings.h"

namespace ZorvoEngine::Advertisements
{
using namespace System;

Ref<ZorvoAdsInternal::PlainCallback> ZorvoAdsInternal::AdsEvent0;
Ref<ZorvoAdsInternal::PlainCallback> ZorvoAdsInternal::AdsEvent1;
Ref<ZorvoAdsInternal::PlainCallback> ZorvoAdsInternal::AdsEvent2;
Ref<ZorvoAdsInternal::PlainCallback> ZorvoAdsInternal::AdsEvent3;
Ref<ZorvoAdsInternal::TextFlagCallback> ZorvoAdsInternal::AdsEvent4;
Ref<ZorvoAdsInternal::PlainCallback> ZorvoAdsInternal::AdsEvent5;

ZORVO_DEFINE_CLASS_IN(ZorvoAdsInternal, "ZorvoEngine.dll", "ZorvoEngine.Advertisements", "ZorvoAdsInternal")
{
    ZORVO_STATIC_FIELD(AdsEvent0, Private)
    ZORVO_STATIC_FIELD(AdsEvent1, Private)
    ZORVO_STATIC_FIELD(AdsEvent2, Private)
    ZORVO_STATIC_FIELD(AdsEvent3, Private)
    ZORVO_STATIC_FIELD(AdsEvent4, Private)
    ZORVO_STATIC_FIELD(AdsEvent5, Private)
}

namespace
{
Ref<ZorvoAdsInternal::PlainCallback>& PlainSlot(int32_t n)
{
    switch (n)
    {
        case 0: return ZorvoAdsInternal::AdsEvent0;
        case 1: return ZorvoAdsInternal::AdsEvent1;
        case 2: return ZorvoAdsInternal::AdsEvent2;
        case 3: return ZorvoAdsInternal::AdsEvent3;
        case 5: return ZorvoAdsInternal::AdsEvent5;
        default: ThrowArgumentOutOfRangeException("n");
    }
}

// Combine and remove answer the base delegate type; the result must be exactly the slot's type.
template<class D>
Ref<D> ExactlyOf(const Ref<Delegate>& d)
{
    if (d.Get() != nullptr && d->GetClass() != D::StaticClass())
        ThrowInvalidCastException();
    return Ref<D>(static_cast<D*>(d.Get()));
}
} // namespace

void ZorvoAdsInternal::AddHandler(int32_t n, const Ref<PlainCallback>& handler)
{
    Ref<PlainCallback>& slot = PlainSlot(n);
    slot = ExactlyOf<PlainCallback>(Delegate::Combine(Ref<Delegate>(slot), Ref<Delegate>(handler)));
}
void ZorvoAdsInternal::RemoveHandler(int32_t n, const Ref<PlainCallback>& handler)
{
    Ref<PlainCallback>& slot = PlainSlot(n);
    slot = ExactlyOf<PlainCallback>(Delegate::Remove(Ref<Delegate>(slot), Ref<Delegate>(handler)));
}
void ZorvoAdsInternal::AddHandler4(const Ref<TextFlagCallback>& handler)
{
    AdsEvent4 = ExactlyOf<TextFlagCallback>(Delegate::Combine(Ref<Delegate>(AdsEvent4), Ref<Delegate>(handler)));
}
void ZorvoAdsInternal::RemoveHandler4(const Ref<TextFlagCallback>& handler)
{
    AdsEvent4 = ExactlyOf<TextFlagCallback>(Delegate::Remove(Ref<Delegate>(AdsEvent4), Ref<Delegate>(handler)));
}
void ZorvoAdsInternal::RemoveAllEventHandlers()
{
    AdsEvent0 = AdsEvent1 = AdsEvent2 = AdsEvent3 = AdsEvent5 = nullptr;
    AdsEvent4 = nullptr;
}
void ZorvoAdsInternal::Raise(int32_t n)
{
    if (Ref<PlainCallback> handlers = PlainSlot(n); handlers.Get() != nullptr)
        handlers->Invoke();
}
void ZorvoAdsInternal::Raise4(const Ref<String>& text, bool flag)
{
    if (Ref<TextFlagCallback> handlers = AdsEvent4; handlers.Get() != nullptr)
        handlers->Invoke(text, flag);
}

void ZorvoAdsInternal::RegisterNative()
{
    ZORVO_ICALL(void(), "ZorvoEngine.Advertisements.ZorvoAdsInternal::RegisterNative()")();
}
void ZorvoAdsInternal::Init(const Ref<String>& gameId, bool testMode, bool debugMode, const Ref<String>& engineVersion)
{
    ZORVO_ICALL(void(String*, int32_t, int32_t, String*),
                "ZorvoEngine.Advertisements.ZorvoAdsInternal::Init(System.String,System.Boolean,System.Boolean,System.String)")(
        gameId.Get(), testMode ? 1 : 0, debugMode ? 1 : 0, engineVersion.Get());
}
bool ZorvoAdsInternal::Show(const Ref<String>& zoneId, const Ref<String>& rewardItemKey, const Ref<String>& options)
{
    return ZORVO_ICALL(int32_t(String*, String*, String*),
                       "ZorvoEngine.Advertisements.ZorvoAdsInternal::Show(System.String,System.String,System.String)")(
               zoneId.Get(), rewardItemKey.Get(), options.Get()) != 0;
}
bool ZorvoAdsInternal::CanShowAds(const Ref<String>& zoneId)
{
    return ZORVO_ICALL(int32_t(String*), "ZorvoEngine.Advertisements.ZorvoAdsInternal::CanShowAds(System.String)")(zoneId.Get()) != 0;
}
void ZorvoAdsInternal::SetLogLevel(int32_t level)
{
    ZORVO_ICALL(void(int32_t), "ZorvoEngine.Advertisements.ZorvoAdsInternal::SetLogLevel(System.Int32)")(level);
}
void ZorvoAdsInternal::SetCampaignDataURL(const Ref<String>& url)
{
    ZORVO_ICALL(void(String*), "ZorvoEngine.Advertisements.ZorvoAdsInternal::SetCampaignDataURL(System.String)")(url.Get());
}

namespace
{
// The advertising service is absent: its calls end in the shell's stubs and answer "not shown".
void Ads_RegisterNative() {}
// The shell's stub is told the game id and the two flags; the engine version text is not needed.
void Ads_Init(String* gameId, int32_t testMode, int32_t debugMode, String*)
{
    GetScriptingShellServices().InitializeAds(IcallStringToUtf8(gameId), testMode != 0, debugMode != 0);
}
int32_t Ads_Show(String*, String*, String*) { return 0; }
int32_t Ads_CanShowAds(String*) { return 0; }
void Ads_SetLogLevel(int32_t) {}
void Ads_SetCampaignDataURL(String*) {}
} // namespace

void RegisterAdsInternalCalls()
{
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::RegisterNative", &Ads_RegisterNative);
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::Init", &Ads_Init);
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::Show", &Ads_Show);
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::CanShowAds", &Ads_CanShowAds);
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::SetLogLevel", &Ads_SetLogLevel);
    RegisterTypedInternalCall("ZorvoEngine.Advertisements.ZorvoAdsInternal::SetCampaignDataURL", &Ads_SetCampaignDataURL);
}
} // namespace ZorvoEngine::Advertisements
