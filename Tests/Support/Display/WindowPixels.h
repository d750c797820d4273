#pragma once
// Reads what the X server shows of a window, and takes a window away, for the windowed driver's tests.

// The pixel of the X window (x right, y down from its top-left corner) as 0xRRGGBB; all bits set when
// the display or the pixel cannot be read.
unsigned long ReadXWindowPixel(unsigned long window, int x, int y);

// Takes the X window away through a connection of its own, as another client does: destroys it, or
// kills the connection of the client that made it (as xkill does). False when no display can be
// opened.
bool TakeXWindowAway(unsigned long window, bool killClient);
