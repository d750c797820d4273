#include "Game/Bootstrap/ChannelServices.h"

#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Config/RegionSettings.h"

namespace Game
{
using namespace System;

void ChannelServices::Init()
{
    if (s_Initialised)
        return;
    s_Initialised = true;
    switch (BuildConfig::Region())
    {
    case 1: s_Kind = Kind::TW; break;
    case 2: s_Kind = Kind::HK; break;
    case 4: s_Kind = Kind::CN; break;
    case 5: s_Kind = Kind::TH; break;
    default: s_Kind = Kind::None; break;
    }
}

Ref<IEnumerator> ChannelServices::CreateStartupRoutine()
{
    if (s_Kind != Kind::HK)
        co_return;
    co_yield CoroutineMgr::Start(BuildConfig::WaitRemoteSettings()).Coroutine();
}

void ChannelServices::ResetForTests()
{
    s_Kind = Kind::None;
    s_Initialised = false;
}
} // namespace Game
