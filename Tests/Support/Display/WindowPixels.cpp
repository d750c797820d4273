// Kept out of the test sources' batch: Xlib's macros (None, Bool, Status, ...) clash with GoogleTest.
#include "Tests/Support/Display/WindowPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

unsigned long ReadXWindowPixel(unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return ~0ul;
    unsigned long pixel = ~0ul;
    if (XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap))
    {
        pixel = XGetPixel(image, 0, 0) & 0xFFFFFFul;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixel;
}

bool TakeXWindowAway(unsigned long window, bool killClient)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return false;
    if (killClient)
        XKillClient(display, window);
    else
        XDestroyWindow(display, window);
    XSync(display, False);
    XCloseDisplay(display);
    return true;
}
