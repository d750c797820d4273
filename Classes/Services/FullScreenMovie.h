#pragma once
// The full-screen movie: a movie file or URL played over the game with the platform's movie player
// while the engine is paused. One movie at a time; starting another finishes the first.
//
// A movie file that the media layer can decode plays for its duration on the driver's clock: while
// the game is paused under it, each repaint draws the movie's current frame over the main display
// (the background colour around it, placed by the scaling mode) with the player's controls of control
// modes 0 and 1 over it, and its sound plays through the
// audio engine (the audio manager's system). A file the media layer cannot decode ends on the next turn of the main queue; a movie whose file is
// missing finishes straight away. Either way the engine is resumed.

#include <memory>
#include <string>

#include "Classes/Services/VideoPlayer.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/View.h"

extern const char* const kMoviePlayerPlaybackDidFinishNotification;
extern const char* const kMoviePlayerDidExitFullscreenNotification;
extern const char* const kAudioSessionRouteChangeNotification;

struct ZorvoDisplaySurfaceGLES;
namespace FMOD
{
class Channel;
class Sound;
class System;
}

struct MovieColor
{
    float r = 0, g = 0, b = 0, a = 1;
};

class MoviePlayerController;

// The player's own view: it takes the touches that end on its controls.
class MoviePlayerView : public ios::View
{
public:
    explicit MoviePlayerView(MoviePlayerController* player) : m_Player(player) {}
    void TouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;

private:
    MoviePlayerController* m_Player;
};

// The player's controls in its view's points. Control style 2 (full-screen controls): a bar across the
// top with the Done button at its left, and a bar across the bottom with the play/pause button at its
// left and the progress track after it. Style 1 (embedded controls): the bottom bar alone. Style 0:
// none. A bar is an eighth of the view's height (1 to 44 points); a button is as wide as its bar is high.
struct MovieControlLayout
{
    bool top = false, bottom = false;
    ios::Rect topBar, doneButton, bottomBar, playButton, track;
};

// The platform's movie player, as far as the shell uses it.
class MoviePlayerController
{
public:
    // Null when the URL cannot be opened (only existing local files can be played here).
    static std::unique_ptr<MoviePlayerController> Create(const std::string& url);
    ~MoviePlayerController();

    ios::View* View() { return &m_View; }
    MovieControlLayout Controls() const;
    ios::View* BackgroundView() { return &m_BackgroundView; }
    MovieColor backgroundColor;
    long long controlStyle = 0;
    long long scalingMode = 0;
    bool shouldAutoplay = true;

    void PrepareToPlay();
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    const std::string& URL() const { return m_URL; }
    // The decoded movie's duration in seconds; 0 for a file the media layer cannot play.
    double DurationSeconds() const;
    // Draws the frame of the player's time into the surface's framebuffer (the background colour
    // around it), the controls over it, and presents it. Scaling modes: 0 the movie's own size, 1 fit
    // inside keeping the aspect, 2 fill keeping the aspect, 3 stretch to the surface.
    void DrawFrame(ZorvoDisplaySurfaceGLES* surface);
    // A touch that ended at a point of the player's view: on Done the player leaves full screen (the
    // did-exit-full-screen notification); on play/pause it pauses or plays. Answers whether a control
    // took it.
    bool TouchEndedAt(ios::Point point);
    // The player's time in seconds (0 before it plays).
    double CurrentSeconds() const;
    // The texture of the frame shown last (0 before the first).
    intptr_t CurrentFrameTexture() const { return m_FrameTexture; }
    // The channel the movie's sound plays on (null without sound).
    FMOD::Channel* SoundChannel() const { return m_Channel; }

private:
    MoviePlayerController() = default;
    void ReachEnd();
    void DrawControls(int width, int height);
    std::string m_URL;
    MoviePlayerView m_View{this};
    ios::View m_BackgroundView;
    bool m_Prepared = false;
    bool m_Playing = false;
    std::shared_ptr<media::Asset> m_Asset;
    std::shared_ptr<media::PlayerItem> m_Item;
    std::shared_ptr<media::Player> m_Player;
    std::shared_ptr<media::AssetReader> m_Reader;
    std::shared_ptr<media::AssetReaderTrackOutput> m_Output;
    std::shared_ptr<media::SampleBuffer> m_Next;
    CMVideoSampling m_Sampling;
    intptr_t m_FrameTexture = 0;
    int m_FrameWidth = 0, m_FrameHeight = 0;
    media::AudioPCM m_Audio;
    FMOD::Sound* m_Sound = nullptr;
    FMOD::Channel* m_Channel = nullptr;
    void StartSound();
    void StopSound();
    ios::NotificationCenter::ObserverID m_EndObserver = -1;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class MovieHolderView : public ios::View
{
public:
    MovieHolderView(ios::View* movieView, bool cancelOnTouch);
    ~MovieHolderView() override;
    ios::View* movieView = nullptr;
    bool cancelOnTouch = false;
    void TouchesBegan(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override {}
    void TouchesMoved(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override {}
    void TouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent& event) override;
    void TouchesCancelled(const std::vector<ios::Touch*>&, const ios::TouchEvent&) override {}
    // The root view's bounds again, for both views.
    void onZorvoUpdateViewLayout();
};

class MPVideoContext
{
public:
    // Pauses the engine and schedules the start of the movie for the next turn of the main queue.
    MPVideoContext(const std::string& url, MovieColor bgColor, long long controlMode, long long scalingMode,
                   bool cancelOnTouch);
    ~MPVideoContext();
    void actuallyStartTheMovie(const std::string& url);
    void moviePlayBackDidFinish(const ios::Notification&);
    void audioRouteChanged(const ios::Notification&);
    void finish();

    MoviePlayerController* moviePlayer() const { return _moviePlayer.get(); }
    MovieHolderView* movieHolderView() const { return _movieHolderView.get(); }
    long long controlMode() const { return _controlMode; }
    long long scalingMode() const { return _scalingMode; }
    bool cancelOnTouch() const { return _cancelOnTouch; }
    bool finished() const { return _finished; }

private:
    void removeObservers();
    std::unique_ptr<MoviePlayerController> _moviePlayer;
    std::unique_ptr<MovieHolderView> _movieHolderView;
    long long _controlMode = 0;
    long long _scalingMode = 0;
    MovieColor _bgColor;
    bool _cancelOnTouch = false;
    bool _finished = false;
    bool _drawsFrames = false; // the controller's paused-frame hook is this movie's
    ios::NotificationCenter::ObserverID _observers[3] = {-1, -1, -1};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

// The URL of a movie path: unchanged when it contains "://"; else a file in the bundle, under
// "Data/Raw/" unless the path begins with "/".
std::string MovieURLForPath(const std::string& path);

// Control modes 0-3 (full-screen controls, embedded controls, none and cancelled by touch, none);
// scaling modes 0-3 are the platform's.
void StartFullScreenMovie(const std::string& path, MovieColor bgColor, int controlMode, int scalingMode);
void StopFullScreenMovie();
// The engine's glue: an 8-bit colour, the keyboard hidden first, nothing for an empty path.
void PlayFullScreenMovieGlue(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode);
MPVideoContext* CurrentFullScreenMovie();
// The audio system movies play their sound through: the audio manager's, unless a test sets one.
void SetMovieAudioSystemForTests(FMOD::System* system);

// The process's uncaught-exception handler: prints the exception to the system log and then runs
// the handler installed before it.
void InstallUncaughtExceptionHandler();
// Ends the process at once.
[[noreturn]] void AbortProcess();
