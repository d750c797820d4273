#include "Runtime/Input/InputServices.h"

namespace
{
class NullTouchService final : public TouchService
{
public:
    unsigned GetTouchCount() override { return 0; }
    bool GetTouch(unsigned, TouchState&) override { return false; }
};

class NullKeyboardService final : public KeyboardService
{
public:
    std::unique_ptr<OnScreenKeyboard> Open(const OnScreenKeyboardArguments&) override { return nullptr; }
    void SetInputHidden(bool) override {}
};

class NullMovieService final : public MovieService
{
public:
    bool PlayFullScreenMovie(const std::string&, const uint8_t[4], int, int) override { return false; }
};

NullTouchService gNullTouch;
NullKeyboardService gNullKeyboard;
NullMovieService gNullMovie;
TouchService* gTouch = &gNullTouch;
KeyboardService* gKeyboard = &gNullKeyboard;
MovieService* gMovie = &gNullMovie;
} // namespace

void SetTouchService(TouchService* service) { gTouch = service != nullptr ? service : &gNullTouch; }
TouchService& GetTouchService() { return *gTouch; }
void SetKeyboardService(KeyboardService* service) { gKeyboard = service != nullptr ? service : &gNullKeyboard; }
KeyboardService& GetKeyboardService() { return *gKeyboard; }
void SetMovieService(MovieService* service) { gMovie = service != nullptr ? service : &gNullMovie; }
MovieService& GetMovieService() { return *gMovie; }
