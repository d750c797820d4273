#pragma once
// The face of a window as the layers below the window framework reach it: an interface that the
// window class (in a library above the framework) registers while it is set up and leaves when it
// goes, so Find answers null while the window is not loaded and every caller works without it.

namespace Game
{
// One registered window of a face class.
template<class Face>
class WindowFace
{
public:
    virtual ~WindowFace() = default;
    static Face* Find() { return s_Window; }
    static void Register(Face* window) { s_Window = window; }
    // Only the registered window leaves.
    static void Unregister(Face* window)
    {
        if (s_Window == window)
            s_Window = nullptr;
    }

private:
    static inline Face* s_Window = nullptr;
};
} // namespace Game
