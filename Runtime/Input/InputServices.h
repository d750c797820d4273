#pragma once
// What the engine asks of the platform's touch screen, on-screen keyboard and full-screen movie
// player. The shell owns all three and installs its implementations at start-up; until it does (and
// in a program without a shell) null services answer: no touches, no keyboard, no movie.

#include <cstdint>
#include <memory>
#include <string>

// One touch as the shell publishes it for a frame: 17 values of 32 bits in this order, the layout
// script code receives.
struct TouchState
{
    int32_t fingerId;
    float positionX, positionY;
    float rawPositionX, rawPositionY;
    float deltaPositionX, deltaPositionY;
    float deltaTime;
    int32_t tapCount;
    int32_t phase; // 0 began, 1 moved, 2 stationary, 3 ended, 4 cancelled
    int32_t type;
    float pressure;
    float maximumPossiblePressure;
    float radius;
    float radiusVariance;
    float altitudeAngle;
    float azimuthAngle;
};
static_assert(sizeof(TouchState) == 17 * 4);

class TouchService
{
public:
    virtual ~TouchService() = default;
    // The touches published for this frame.
    virtual unsigned GetTouchCount() = 0;
    // Copies the published touch at the index; false when there is none to copy.
    virtual bool GetTouch(unsigned index, TouchState& out) = 0;
    // When the published touch at the index began, in seconds of the platform's clock: the time of
    // the platform's event, not of the frame that publishes it, so that two taps read in one slow
    // frame keep their own times. False when there is no such touch or the platform does not say.
    virtual bool GetTouchStartTime(unsigned /*index*/, double& /*seconds*/) { return false; }
};

struct OnScreenKeyboardArguments
{
    std::string text;
    std::string placeholder;
    int32_t keyboardType = 0;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};

// One keyboard opened by script code; the platform shows one keyboard at a time, so its state is
// the platform's.
class OnScreenKeyboard
{
public:
    virtual ~OnScreenKeyboard() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetActive(bool active) = 0;
    virtual bool IsDone() const = 0;
    virtual bool WasCanceled() const = 0;
    // A keyboard that edits in the game's field itself (it shows no edit box of its own) tells where
    // its caret and selection lie in its text, in UTF-16 units, and takes them from the field (a tap
    // in the text); one with an edit box of its own answers false.
    virtual bool GetSelection(int32_t& /*anchor*/, int32_t& /*focus*/) const { return false; }
    virtual void SetSelection(int32_t /*anchor*/, int32_t /*focus*/) {}
    // The editing ended by the key that moves on to the form's next field (Tab).
    virtual bool MovedToNextField() const { return false; }
    // The move to another field was Shift+Tab's, back to the previous one.
    virtual bool MovedBack() const { return false; }
};

class KeyboardService
{
public:
    virtual ~KeyboardService() = default;
    // Opens the keyboard; null when the platform has none.
    virtual std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments& arguments) = 0;
    // Hides or shows the text field above the keyboard, for every keyboard.
    virtual void SetInputHidden(bool hidden) = 0;
    // Hides the on-screen keyboard when one is shown (a scene that replaces the open one starts
    // without it).
    virtual void HideIfShown() {}
};

class MovieService
{
public:
    virtual ~MovieService() = default;
    // Plays the movie at the path (a URL, or a file of the application's data) over the game;
    // true when playback was started.
    virtual bool PlayFullScreenMovie(const std::string& path, const uint8_t backgroundRGBA[4], int controlMode,
                                     int scalingMode) = 0;
};

// Installed services are not owned; null puts the null service back.
void SetTouchService(TouchService* service);
TouchService& GetTouchService();
void SetKeyboardService(KeyboardService* service);
KeyboardService& GetKeyboardService();
void SetMovieService(MovieService* service);
MovieService& GetMovieService();
