#include "Classes/Engine/InputServicesInstall.h"

#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/TouchInput.h"
#include "Runtime/Input/InputServices.h"

namespace
{
class ShellTouchService final : public TouchService
{
public:
    unsigned GetTouchCount() override { return ::GetTouchCount(); }
    bool GetTouch(unsigned index, TouchState& out) override { return ::GetTouch(index, out); }
    bool GetTouchStartTime(unsigned index, double& seconds) override { return ::GetTouchStartTime(index, seconds); }
};

class ShellKeyboard final : public OnScreenKeyboard
{
public:
    explicit ShellKeyboard(const OnScreenKeyboardArguments& a)
        : m_Keyboard(a.text, a.keyboardType, a.autocorrection, a.multiline, a.secure, a.alert, a.placeholder)
    {
    }
    std::string GetText() const override { return m_Keyboard.getText(); }
    void SetText(const std::string& text) override { m_Keyboard.setText(text); }
    bool IsActive() const override { return m_Keyboard.isActive(); }
    void SetActive(bool active) override { m_Keyboard.setActive(active); }
    bool IsDone() const override { return m_Keyboard.isDone(); }
    bool WasCanceled() const override { return m_Keyboard.wasCanceled(); }
    bool GetSelection(int32_t& anchor, int32_t& focus) const override
    {
        int a = 0, f = 0;
        if (!m_Keyboard.getSelection(a, f))
            return false;
        anchor = a;
        focus = f;
        return true;
    }
    void SetSelection(int32_t anchor, int32_t focus) override { m_Keyboard.setSelection(anchor, focus); }
    bool MovedToNextField() const override { return m_Keyboard.wasAdvanced(); }
    bool MovedBack() const override { return m_Keyboard.wasAdvancedBack(); }

private:
    KeyboardOnScreen m_Keyboard;
};

class ShellKeyboardService final : public KeyboardService
{
public:
    std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments& arguments) override
    {
        return std::make_unique<ShellKeyboard>(arguments);
    }
    void SetInputHidden(bool hidden) override { KeyboardOnScreen::setInputHidden(hidden); }
    void HideIfShown() override
    {
        if (IsKeyboardActive())
            HideKeyboard();
    }
};

class ShellMovieService final : public MovieService
{
public:
    bool PlayFullScreenMovie(const std::string& path, const uint8_t rgba[4], int controlMode, int scalingMode) override
    {
        PlayFullScreenMovieGlue(path, rgba, controlMode, scalingMode);
        // The glue starts nothing for an empty path; say so instead of reporting a start.
        return !path.empty();
    }
};

ShellTouchService gTouches;
ShellKeyboardService gKeyboards;
ShellMovieService gMovies;
} // namespace

void InstallShellInputServices()
{
    SetTouchService(&gTouches);
    SetKeyboardService(&gKeyboards);
    SetMovieService(&gMovies);
}

void UninstallShellInputServices()
{
    SetTouchService(nullptr);
    SetKeyboardService(nullptr);
    SetMovieService(nullptr);
}
