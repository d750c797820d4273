#pragma once
// How far start-up got, shared by the start-up routine, the loaders, the map switch and the loading
// window.

#include <cstdint>

namespace Game
{
struct StartupState
{
    static inline bool preloaded = false;
    static inline uint8_t option1 = 0;
    static inline uint8_t option2 = 0;
    static inline uint8_t option3 = 0;
    // 0..11; 9 while a map is being entered; 11: the game runs.
    static inline uint8_t loadStage = 0;
    // Set by the start-up until its text table is loaded: the windows it loads meanwhile are set up
    // once the texts are there (a set-up reads its labels and captions from them).
    static inline bool textsPending = false;
    static uint8_t GetOption1() { return option1; }
    static void ResetForTests()
    {
        preloaded = textsPending = false;
        option1 = option2 = option3 = loadStage = 0;
    }
};
} // namespace Game
