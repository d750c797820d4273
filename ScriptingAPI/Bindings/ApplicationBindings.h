#pragma once
// The application as script code sees it: quitting, play state, platform, data paths, the absolute
// URL, the external-call bridge and the target frame rate.

#include "Platform/Managed/String.h"

#include <cstdint>

namespace ZorvoEngine
{
using System::Ref;

struct Application
{
    static void Quit();
    static bool get_isPlaying();
    static bool get_isEditor();
    static int32_t get_platform();
    static Ref<System::String> get_dataPath();
    static Ref<System::String> get_streamingAssetsPath();
    static Ref<System::String> get_absoluteURL();
    static void Internal_ExternalCall(const Ref<System::String>& script);
    static void EvaluateExternalScript(const Ref<System::String>& script);
    static void set_targetFrameRate(int32_t value);
};

void RegisterApplicationInternalCalls();
} // namespace ZorvoEngine
