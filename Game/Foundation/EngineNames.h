#pragma once
// The engine and managed names that the game's source files use unqualified, brought into namespace
// Game once. The UI text class is left out, as many sources name their text lookup Text. Source
// files include it; a header never does, so that no header widens what its includers see.

#include "Game/Foundation/EngineFwd.h"
#include "Platform/Managed/Object.h"

namespace Game
{
using System::Ref;
using System::String;
using ZorvoEngine::Color;
using ZorvoEngine::Color32;
using ZorvoEngine::GameObject;
using ZorvoEngine::Material;
using ZorvoEngine::Quaternion;
using ZorvoEngine::RectTransform;
using ZorvoEngine::Sprite;
using ZorvoEngine::Transform;
using ZorvoEngine::Vector2;
using ZorvoEngine::Vector3;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::Graphic;
using ZorvoEngine::UI::Image;
} // namespace Game
