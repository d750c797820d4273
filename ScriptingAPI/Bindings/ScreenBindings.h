#pragma once
// The screen as script code sees it.

#include <cstdint>

namespace ZorvoEngine
{
struct Screen
{
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    static void set_fullScreen(bool value);
    static int32_t get_orientation();
    static void set_sleepTimeout(int32_t value);
};

void RegisterScreenInternalCalls();
} // namespace ZorvoEngine
