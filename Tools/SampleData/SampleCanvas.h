#pragma once
// The sample scene's user interface: a screen-space overlay canvas in the lower right of the screen
// with an image and a label in the built-in font. The sample script makes it when its scene starts
// and lays the label out again every frame (the font's glyph texture may move its glyphs).

void CreateSampleCanvas();
void UpdateSampleCanvas();
