#pragma once
// Clips for the animator tests, made by the animation data tools and read back as assets.
#include <initializer_list>

class AnimationClip;

// A clip whose muscle clip animates the named animator values: curve i goes from 10 i to 10 i + 1
// over one second.
AnimationClip* MakeFloatClip(const char* name, std::initializer_list<const char*> attributes);
