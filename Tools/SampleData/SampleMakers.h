#pragma once
// What the samples' content cannot say as data, made for their descriptions: the UI sprites (a square
// of a colour with a darker rim, white for images to tint) and the pictures' colour and alpha textures
// (a colour running from top to bottom, full alpha but for a darkened rim).
//
//   {"make": "ui-sprite", "with": {"name": "login_panel", "rim": 200, "as": "panel"}}
//       the texture "<name>_texture" (8 x 8, or "size" pixels square, filled white or with
//       "fill": [r, g, b], its rim "rim" / 255 of that) and the sprite "<name>" over it, named "as"
//       in references when given
//   {"make": "picture-textures", "with": {"name": "UI/Pictures/X", "top": [r, g, b], "bottom": [r, g, b]}}
//       the textures "<name>_color" and "<name>_alpha" (32 x 32)

namespace Content
{
struct ContentMakers;
}

void AddSampleMakers(Content::ContentMakers& makers);
