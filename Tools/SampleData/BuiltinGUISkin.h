#pragma once
// The built-in GUI skin "GameSkin/GameSkin.guiskin" of the built-in resource file: a light skin with
// plain bordered pictures for its backgrounds, drawn here, and the skin's script asset "GUISkin".

#include <cstdint>

class SerializedFileWriter;

namespace BuiltinGUISkinIDs
{
inline constexpr long long kSkin = 11000;
// "GameSkin/box.png" ... "GameSkin/textfield hover.png" in the engine's table order.
inline constexpr long long kFirstTexture = 11001;
inline constexpr int kTextureCount = 26;
inline constexpr long long kSkinScript = 12001;
}

// Colours of the pictures as straight 8-bit RGBA, for tests that read drawn pixels back.
struct BuiltinGUISkinColor
{
    uint8_t r, g, b, a;
};
inline constexpr BuiltinGUISkinColor kBuiltinButtonFill = {226, 228, 232, 255};
inline constexpr BuiltinGUISkinColor kBuiltinButtonHoverFill = {241, 243, 247, 255};
inline constexpr BuiltinGUISkinColor kBuiltinButtonActiveFill = {188, 194, 204, 255};

// Adds the skin, its script asset and its textures; the skin's font is the built-in "Arial.ttf".
void AddBuiltinGUISkin(SerializedFileWriter& writer);
