#pragma once
// ReadSpriteInPlace (SpriteBindings.h) of a sprite's engine object, for code that holds the engine
// object itself (kept apart: the engine's sprite class shares the script class's name).

#include "ScriptingAPI/Bindings/SpriteBindings.h"

class Sprite;

namespace ZorvoEngine
{
SpriteInPlace ReadSpriteInPlace(const ::Sprite& sprite);
} // namespace ZorvoEngine
