#pragma once
// The game's build configuration: edition, build kind and platform, set from the build symbols the
// first time the configuration is used.

#include <cstdint>

namespace Game
{
enum class GameEdition : int32_t
{
    None = 0,
    TW = 1,
    HK = 2,
    CN = 4,
    TH = 5,
};

class GameBuildConfig
{
public:
    // Values as the configuration holds them, applying the defaults on first use.
    static int32_t Edition();
    static int32_t BuildKind(); // 1 debug, 2 QA, 3 release
    static int32_t Platform();  // 13 Android, 9 iOS, 5 standalone

    // Calls every setter; the build symbols decide which calls remain.
    static void ApplyDefaults();

    // One assignment each; a call survives only where the setter's symbol is defined.
    static void SetEditionTW();
    static void SetEditionHK();
    static void SetEditionCN();
    static void SetEditionTH();
    static void SetBuildDebug();
    static void SetBuildRelease();
    static void SetBuildQA();
    static void SetPlatformAndroid();
    static void SetPlatformIOS();
    static void SetPlatformStandalone();

    // The set-up values (edition 0, build kind 0, platform 13), defaults not applied.
    static int32_t RawEdition();
    static int32_t RawBuildKind();
    static int32_t RawPlatform();
    // Tests: back to the set-up values.
    static void ResetForTests();
};
} // namespace Game
