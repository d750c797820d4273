#pragma once
// Reads what the X server shows of a window, for the windowed driver's tests.

// The pixel of the X window (x right, y down from its top-left corner) as 0xRRGGBB; all bits set when
// the display or the pixel cannot be read.
unsigned long ReadXWindowPixel(unsigned long window, int x, int y);
