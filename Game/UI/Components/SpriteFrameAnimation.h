#pragma once
// An image that plays the sprites of a name prefix one after another, optionally in a loop with
// a pause (image hidden) between two cycles.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/List.h"
#include "ScriptingAPI/Core/EngineObject.h"
#include "ScriptingAPI/Math/MathTypes.h"

namespace Game
{
using SpriteFrameList = System::List<System::Ref<ZorvoEngine::Sprite>>;

#define GAME_SPRITE_FRAME_ANIMATION_FIELDS(F)                                                    \
    F(float, elapsed, Private)                                                                   \
    F(float, frameTime, Private)                                                                 \
    F(float, loopDelay, Public)                                                                  \
    F(int32_t, framesPerSecond, Public)                                                          \
    F(int32_t, frameIndex, Private)                                                              \
    F(System::Boolean, loop, Public)                                                             \
    F(System::Boolean, playing, Private)                                                         \
    F(System::Boolean, waiting, Private)                                                         \
    F(System::Ref<System::String>, spritePrefix, Private)                                        \
    F(System::Ref<ZorvoEngine::UI::Image>, image, Public)                                        \
    F(System::Ref<SpriteFrameList>, frames, Private)

class SpriteFrameAnimation final : public ZorvoEngine::MonoBehaviour
{
    ZORVO_CLASS(SpriteFrameAnimation, ZorvoEngine::MonoBehaviour)
    ZORVO_DECLARE_FIELDS(GAME_SPRITE_FRAME_ANIMATION_FIELDS)

public:
    void Ctor();
    int32_t get_framesPerSecond() const { return framesPerSecond; }
    void set_framesPerSecond(int32_t value) { framesPerSecond = value; }
    bool get_loop() const { return loop; }
    void set_loop(bool value) { loop = value; }
    float get_loopDelay() const { return loopDelay; }
    void set_loopDelay(float value) { loopDelay = value; }
    bool get_isPlaying() const { return playing; }

    // Loads the sprites whose names start with the prefix, by the number in their names; the same
    // prefix again keeps the frames loaded.
    void SetSpritePrefix(const System::Ref<System::String>& prefix);
    // Without frames the object hides instead.
    void Play();
    void Stop();
    void SetColor(ZorvoEngine::Color colour);
    void Hide();
    void Show();

    // Engine messages.
    void Start();
    void Update();

    // For tests.
    int32_t FrameIndex() const { return frameIndex; }
    int32_t FrameCount() const { return frames->get_Count(); }
    bool IsWaiting() const { return waiting; }
};
} // namespace Game
