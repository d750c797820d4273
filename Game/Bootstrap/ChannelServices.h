#pragma once
// The edition's channel services: one service object per process, of the kind the edition's region
// (BuildConfig) names. Only the HK edition's service has a start-up routine: it waits for the
// remote region settings (BuildConfig::WaitRemoteSettings); the others finish at once.

#include "Platform/Managed/Enumerator.h"

#include <cstdint>

namespace Game
{
class ChannelServices
{
public:
    enum class Kind : int32_t
    {
        None = 0,
        TW = 1,
        HK = 2,
        CN = 4,
        TH = 5,
    };
    // Chooses the service by BuildConfig's region, once per process (later calls keep it).
    static void Init();
    static bool IsInitialised() { return s_Initialised; }
    static Kind Current() { return s_Kind; }
    static System::Ref<System::IEnumerator> CreateStartupRoutine();
    // Tests: no service chosen.
    static void ResetForTests();

private:
    static inline Kind s_Kind = Kind::None;
    static inline bool s_Initialised = false;
};
} // namespace Game
