#pragma once
// Clips for the animator tests, made by the animation data tools and read back as assets.
#include <cstddef>
#include <initializer_list>

class AnimationClip;
namespace memory
{
class Allocator;
}
namespace animcore
{
namespace animation
{
struct ControllerConstant;
}
} // namespace animcore
namespace AnimationData
{
struct AnimationClipRecord;
}

// A clip whose muscle clip animates the named animator values: curve i goes from 10 i to 10 i + 1
// over one second.
AnimationClip* MakeFloatClip(const char* name, std::initializer_list<const char*> attributes);
// The record as the tools write it, read back as an asset; unreadBytes, where given, gets how many of
// the written bytes the read left.
AnimationClip* ReadClipRecord(AnimationData::AnimationClipRecord& record, size_t* unreadBytes = nullptr);
// The record's curves as a muscle clip (form: the tools' streamed 0, dense 1 or constant 2), read
// back as an asset.
AnimationClip* MakeMuscleClip(AnimationData::AnimationClipRecord& record, int form = 0);
// A clip moving the transform at path from (0, y0, 0) to (0, y1, 0) in one second.
AnimationClip* MakeMoveClip(const char* name, const char* path, float y0, float y1);

// Idle plays clip 0, Move clip 1 (each through a one-leaf blend tree); Idle goes to Move on the
// trigger "Go" over a quarter of Idle; Move returns at its exit time 0.75 at once. Parameters: "Go",
// "Speed" (float) and "Count" (int). With a synchronized layer: layer 1 shares the state machine;
// there Idle has no motion and Move plays clip 0.
animcore::animation::ControllerConstant* MakeIdleMoveConstant(memory::Allocator& a, bool synchronizedLayer = false);
