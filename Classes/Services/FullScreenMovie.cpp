#include "Classes/Services/FullScreenMovie.h"

#include <GLES3/gl3.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <typeinfo>

#include "Classes/Zorvo/Keyboard.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/DisplayManager.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Platform/Audio/fmod.h"
#include "Platform/iOS/Folders.h"
#include "Runtime/Audio/AudioManager.h"
#include "Platform/iOS/RunLoop.h"

const char* const kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
const char* const kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";
const char* const kAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

namespace
{
std::unique_ptr<MPVideoContext> s_CurrentMovie;
FMOD::System* s_TestAudioSystem = nullptr;

FMOD::System* MovieAudioSystem()
{
    if (s_TestAudioSystem != nullptr)
        return s_TestAudioSystem;
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetFMODSystem() : nullptr;
}

bool EngineIsPaused()
{
    return HasShellEngine() && GetShellEngine().IsPaused();
}

void MovieSetEnginePaused(bool paused)
{
    if (HasShellEngine())
        GetShellEngine().SetPaused(paused);
}

ios::View* RootView()
{
    ZorvoAppController* controller = GetAppController();
    return controller != nullptr ? controller->rootView() : nullptr;
}
}

// ---- the platform movie player ----

std::unique_ptr<MoviePlayerController> MoviePlayerController::Create(const std::string& url)
{
    std::string path;
    struct stat info;
    if (!media::PathOfFileURL(url, path) || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return nullptr;
    std::unique_ptr<MoviePlayerController> player(new MoviePlayerController);
    player->m_URL = url;
    // The background only shows the colour; touches go past it.
    player->m_BackgroundView.userInteractionEnabled = false;
    player->m_View.AddSubview(&player->m_BackgroundView);
    std::shared_ptr<media::Asset> asset = media::Asset::CreateWithURL(url);
    asset->LoadValuesAsynchronously({"tracks", "playable", "duration"}, nullptr);
    if (asset->StatusOfValue("playable") == media::kKeyValueStatusLoaded && asset->Playable() &&
        asset->Duration().IsNumeric())
    {
        player->m_Asset = asset;
        std::string error;
        if (!asset->TracksWithMediaType(media::MediaType::Audio).empty() && !media::DecodeAudioTrack(*asset, player->m_Audio, error))
            ConsolePrintf("Movie sound cannot be played: %s\n", error.c_str());
    }
    return player;
}

void SetMovieAudioSystemForTests(FMOD::System* system)
{
    s_TestAudioSystem = system;
}

MoviePlayerController::~MoviePlayerController()
{
    *m_Alive = false;
    StopSound();
    if (m_Sound != nullptr)
        m_Sound->release();
    m_Sound = nullptr;
    if (m_Sampling.cvTextureCache != nullptr || m_Sampling.cvTextureCacheTexture != nullptr)
        CMVideoSampling_Uninitialize(&m_Sampling);
    if (m_Reader)
        m_Reader->CancelReading();
    if (m_EndObserver != -1)
        ios::NotificationCenter::RemoveObserver(m_EndObserver);
    m_BackgroundView.RemoveFromSuperview();
    m_View.RemoveFromSuperview();
}

double MoviePlayerController::DurationSeconds() const
{
    return m_Asset ? m_Asset->Duration().Seconds() : 0.0;
}

void MoviePlayerController::PrepareToPlay()
{
    // Without controls the player's view takes no touches: they reach the view that holds it.
    m_View.userInteractionEnabled = controlStyle == 1 || controlStyle == 2;
    if (m_Prepared)
        return;
    m_Prepared = true;
    if (m_Asset && !m_Player)
    {
        m_Item = media::PlayerItem::Create(m_Asset);
        m_Player = media::Player::Create(m_Item);
        // The picture: the first video track's frames, read as the player's time passes them.
        std::vector<media::AssetTrack> video = m_Asset->TracksWithMediaType(media::MediaType::Video);
        std::string error;
        m_Reader = video.empty() ? nullptr : media::AssetReader::Create(m_Asset, &error);
        if (m_Reader)
        {
            m_Output = std::make_shared<media::AssetReaderTrackOutput>(video[0], media::kPixelFormat32BGRA);
            m_Reader->AddOutput(m_Output);
            if (!m_Reader->StartReading())
                m_Reader.reset();
        }
        media::PlayerItem* item = m_Item.get();
        std::weak_ptr<bool> alive = m_Alive;
        m_EndObserver = ios::NotificationCenter::AddObserver(media::kPlayerItemDidPlayToEndTimeNotification,
                                                             [this, alive, item](const ios::Notification& n) {
                                                                 if (auto a = alive.lock(); a && *a && n.object == item && m_Playing)
                                                                     ReachEnd();
                                                             });
    }
    if (shouldAutoplay)
        Play();
}

void MoviePlayerController::Play()
{
    if (m_Playing)
        return;
    m_Playing = true;
    if (m_Player)
    {
        // The media player reports the end when its time reaches the movie's duration.
        m_Player->Play();
        StartSound();
        return;
    }
    // A file the media layer cannot decode has no frames to show: it ends on the next turn of the queue.
    std::weak_ptr<bool> alive = m_Alive;
    ios::MainQueue::Async([this, alive] {
        if (auto a = alive.lock(); a && *a && m_Playing)
            ReachEnd();
    });
}

namespace
{
// The rectangle (x, y, width, height) the movie takes in a surface of the given size.
void MovieRect(long long scalingMode, int movieW, int movieH, int surfaceW, int surfaceH, int rect[4])
{
    double w = movieW, h = movieH;
    const double sx = double(surfaceW) / movieW, sy = double(surfaceH) / movieH;
    switch (scalingMode)
    {
    case 1: w = movieW * std::min(sx, sy); h = movieH * std::min(sx, sy); break;
    case 2: w = movieW * std::max(sx, sy); h = movieH * std::max(sx, sy); break;
    case 3: w = surfaceW; h = surfaceH; break;
    default: break;
    }
    rect[2] = int(w + 0.5);
    rect[3] = int(h + 0.5);
    rect[0] = (surfaceW - rect[2]) / 2;
    rect[1] = (surfaceH - rect[3]) / 2;
}
} // namespace

void MoviePlayerController::DrawFrame(ZorvoDisplaySurfaceGLES* surface)
{
    if (surface == nullptr || !surface->context || surface->systemFramebuffer == 0)
        return;
    ContextScope scope(surface);
    if (m_Reader && m_Player)
    {
        // The newest frame whose time has come.
        const media::MediaTime now = m_Player->CurrentTime();
        std::shared_ptr<media::SampleBuffer> shown;
        for (;;)
        {
            if (!m_Next)
                m_Next = m_Output->CopyNextSampleBuffer();
            if (!m_Next || media::CompareMediaTime(m_Next->presentationTime, now) > 0)
                break;
            shown = std::move(m_Next);
        }
        if (shown)
        {
            if (m_Sampling.cvTextureCache == nullptr)
                CMVideoSampling_Initialize(&m_Sampling);
            m_FrameTexture = CMVideoSampling_SampleBuffer(&m_Sampling, shown.get(), &m_FrameWidth, &m_FrameHeight);
        }
    }
    GLint width = 0, height = 0;
    glBindRenderbuffer(GL_RENDERBUFFER, surface->systemColorRenderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, SystemDrawFramebufferGLES(surface));
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a);
    glClear(GL_COLOR_BUFFER_BIT);
    if (m_FrameTexture != 0 && m_FrameWidth > 0 && m_FrameHeight > 0 && width > 0 && height > 0)
    {
        int rect[4];
        MovieRect(scalingMode, m_FrameWidth, m_FrameHeight, width, height, rect);
        GLuint read = 0;
        glGenFramebuffers(1, &read);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(m_FrameTexture), 0);
        // The frame's first row is the picture's top: it goes to the top of the rectangle.
        glBlitFramebuffer(0, 0, m_FrameWidth, m_FrameHeight, rect[0], rect[1] + rect[3], rect[0] + rect[2], rect[1],
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &read);
    }
    DrawControls(width, height);
    PresentGLES(surface);
}

double MoviePlayerController::CurrentSeconds() const
{
    return m_Player ? m_Player->CurrentTime().Seconds() : 0.0;
}

MovieControlLayout MoviePlayerController::Controls() const
{
    MovieControlLayout layout;
    const double w = m_View.bounds.width, h = m_View.bounds.height;
    if ((controlStyle != 1 && controlStyle != 2) || w <= 0 || h <= 0)
        return layout;
    const double bar = std::clamp(std::round(h / 8), 1.0, 44.0);
    layout.bottom = true;
    layout.bottomBar = {0, h - bar, w, bar};
    layout.playButton = {0, h - bar, bar, bar};
    const double trackHeight = std::max(1.0, std::round(bar / 8));
    layout.track = {bar * 1.5, h - bar + std::round((bar - trackHeight) / 2), std::max(0.0, w - bar * 2), trackHeight};
    if (controlStyle == 2)
    {
        layout.top = true;
        layout.topBar = {0, 0, w, bar};
        layout.doneButton = {0, 0, bar, bar};
    }
    return layout;
}

namespace
{
bool RectContains(const ios::Rect& r, ios::Point p)
{
    return p.x >= r.x && p.y >= r.y && p.x < r.x + r.width && p.y < r.y + r.height;
}
} // namespace

bool MoviePlayerController::TouchEndedAt(ios::Point point)
{
    const MovieControlLayout controls = Controls();
    if (controls.top && RectContains(controls.doneButton, point))
    {
        // The player leaves full screen once the touch has been handled: the notification finishes the
        // movie, which takes this player and its view away.
        std::weak_ptr<bool> alive = m_Alive;
        ios::MainQueue::Async([this, alive] {
            if (auto a = alive.lock(); a && *a)
                ios::NotificationCenter::Post(kMoviePlayerDidExitFullscreenNotification, this);
        });
        return true;
    }
    if (controls.bottom && RectContains(controls.playButton, point))
    {
        if (m_Playing)
            Pause();
        else
            Play();
        return true;
    }
    return false;
}

void MoviePlayerView::TouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent&)
{
    for (ios::Touch* touch : touches)
        if (m_Player->TouchEndedAt(touch->LocationInView(this)))
            return;
}

void MoviePlayerController::DrawControls(int width, int height)
{
    const MovieControlLayout controls = Controls();
    if (!controls.top && !controls.bottom)
        return;
    const double sx = width / m_View.bounds.width, sy = height / m_View.bounds.height;
    glEnable(GL_SCISSOR_TEST);
    // Fills a rectangle of points (from the top left) in one colour.
    auto fill = [&](double x, double y, double w, double h, uint32_t rgb) {
        const int x0 = int(std::lround(x * sx)), x1 = int(std::lround((x + w) * sx));
        const int y0 = int(std::lround(y * sy)), y1 = int(std::lround((y + h) * sy));
        if (x1 <= x0 || y1 <= y0)
            return;
        glScissor(x0, height - y1, x1 - x0, y1 - y0);
        glClearColor(float(rgb >> 16 & 255) / 255.0f, float(rgb >> 8 & 255) / 255.0f, float(rgb & 255) / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    const uint32_t kBar = 0x1A1A1A, kFace = 0x404040, kGlyph = 0xE6E6E6, kTrack = 0x808080;
    if (controls.top)
    {
        const ios::Rect& b = controls.doneButton;
        fill(controls.topBar.x, controls.topBar.y, controls.topBar.width, controls.topBar.height, kBar);
        fill(b.x, b.y, b.width, b.height, kFace);
        fill(b.x + b.width * 0.3, b.y + b.height * 0.3, b.width * 0.4, b.height * 0.4, kGlyph);
    }
    if (controls.bottom)
    {
        const ios::Rect& b = controls.playButton;
        fill(controls.bottomBar.x, controls.bottomBar.y, controls.bottomBar.width, controls.bottomBar.height, kBar);
        fill(b.x, b.y, b.width, b.height, kFace);
        if (m_Playing)
        {
            // Pause: two upright bars.
            fill(b.x + b.width * 0.3, b.y + b.height * 0.3, b.width * 0.13, b.height * 0.4, kGlyph);
            fill(b.x + b.width * 0.57, b.y + b.height * 0.3, b.width * 0.13, b.height * 0.4, kGlyph);
        }
        else
        {
            // Play: a triangle pointing right, drawn row by row of pixels.
            const double top = b.y + b.height * 0.3, glyphHeight = b.height * 0.4, rowHeight = 1.0 / sy;
            for (double y = top; y < top + glyphHeight; y += rowHeight)
            {
                const double middle = std::fabs(y + rowHeight / 2 - (top + glyphHeight / 2)) / (glyphHeight / 2);
                fill(b.x + b.width * 0.3, y, b.width * 0.4 * std::max(0.0, 1.0 - middle), rowHeight, kGlyph);
            }
        }
        const ios::Rect& t = controls.track;
        const double duration = DurationSeconds();
        const double played = duration > 0 ? std::clamp(CurrentSeconds() / duration, 0.0, 1.0) : 0.0;
        fill(t.x, t.y, t.width, t.height, kTrack);
        fill(t.x, t.y, t.width * played, t.height, kGlyph);
    }
    glDisable(GL_SCISSOR_TEST);
}

void MoviePlayerController::StartSound()
{
    FMOD::System* system = MovieAudioSystem();
    if (system == nullptr || m_Audio.samples.empty())
        return;
    if (m_Sound == nullptr)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.numchannels = m_Audio.channels;
        info.defaultfrequency = m_Audio.sampleRate;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        info.length = unsigned(m_Audio.samples.size() * sizeof(int16_t));
        FMOD::Sound* sound = nullptr;
        if (system->createSound(nullptr, FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_2D, &info, &sound) != FMOD_OK || sound == nullptr)
            return;
        void *p1 = nullptr, *p2 = nullptr;
        unsigned l1 = 0, l2 = 0;
        if (sound->lock(0, info.length, &p1, &p2, &l1, &l2) == FMOD_OK)
        {
            std::memcpy(p1, m_Audio.samples.data(), std::min<size_t>(l1, info.length));
            sound->unlock(p1, p2, l1, l2);
        }
        m_Sound = sound;
    }
    if (m_Channel != nullptr)
    {
        m_Channel->setPaused(false);
        return;
    }
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, m_Sound, true, &channel) != FMOD_OK || channel == nullptr)
        return;
    // The sound starts where the picture is.
    const double seconds = m_Player ? m_Player->CurrentTime().Seconds() : 0.0;
    channel->setPosition(unsigned(seconds * 1000.0), FMOD_TIMEUNIT_MS);
    channel->setPaused(false);
    m_Channel = channel;
}

void MoviePlayerController::StopSound()
{
    if (m_Channel != nullptr)
        m_Channel->stop();
    m_Channel = nullptr;
}

void MoviePlayerController::ReachEnd()
{
    m_Playing = false;
    StopSound();
    ios::NotificationCenter::Post(kMoviePlayerPlaybackDidFinishNotification, this);
}

void MoviePlayerController::Pause()
{
    m_Playing = false;
    if (m_Player)
        m_Player->Pause();
    if (m_Channel != nullptr)
        m_Channel->setPaused(true);
}

void MoviePlayerController::Stop()
{
    m_Playing = false;
    m_Prepared = false;
    StopSound();
    if (m_Player)
    {
        m_Player->Pause();
        m_Player->SeekToTime(media::ZeroMediaTime());
    }
}

// ---- the holder view ----

MovieHolderView::MovieHolderView(ios::View* view, bool cancel) : movieView(view), cancelOnTouch(cancel)
{
    if (ios::View* root = RootView())
        bounds = root->bounds;
    movieView->bounds = bounds;
    AddSubview(movieView);
}

MovieHolderView::~MovieHolderView()
{
    if (movieView != nullptr && movieView->superview == this)
        movieView->RemoveFromSuperview();
    RemoveFromSuperview();
}

void MovieHolderView::TouchesEnded(const std::vector<ios::Touch*>& touches, const ios::TouchEvent&)
{
    if (!cancelOnTouch)
        return;
    for (ios::Touch* touch : touches)
    {
        ios::Point p = touch->LocationInView(this);
        if (p.x >= 0 && p.y >= 0 && p.x < bounds.width && p.y < bounds.height)
        {
            StopFullScreenMovie();
            return;
        }
    }
}

void MovieHolderView::onZorvoUpdateViewLayout()
{
    if (ios::View* root = RootView())
    {
        movieView->bounds = root->bounds;
        bounds = root->bounds;
    }
}

// ---- the movie context ----

MPVideoContext::MPVideoContext(const std::string& url, MovieColor bgColor, long long controlMode,
                               long long scalingMode, bool cancelOnTouch)
{
    MovieSetEnginePaused(true);
    _controlMode = controlMode;
    _scalingMode = scalingMode;
    _bgColor = bgColor;
    _cancelOnTouch = cancelOnTouch;
    std::weak_ptr<bool> alive = _alive;
    ios::MainQueue::Async([this, alive, url] {
        if (auto a = alive.lock(); a && *a && !_finished)
            actuallyStartTheMovie(url);
    });
}

MPVideoContext::~MPVideoContext()
{
    *_alive = false;
    if (!_finished)
        finish();
    removeObservers();
}

void MPVideoContext::actuallyStartTheMovie(const std::string& url)
{
    // A movie starts once. Starting it again would replace the player under the holder view that
    // still shows the old player's view, and register the observers a second time.
    if (_moviePlayer || _finished)
        return;
    _moviePlayer = MoviePlayerController::Create(url);
    if (!_moviePlayer)
    {
        // A movie that cannot be opened ends here, so the engine does not stay paused.
        finish();
        return;
    }
    _moviePlayer->backgroundColor = _bgColor;
    _moviePlayer->controlStyle = _controlMode;
    _moviePlayer->scalingMode = _scalingMode;

    void* player = _moviePlayer.get();
    auto fromPlayer = [this, player](const ios::Notification& n) {
        if (n.object == player)
            moviePlayBackDidFinish(n);
    };
    _observers[0] = ios::NotificationCenter::AddObserver(kMoviePlayerPlaybackDidFinishNotification, fromPlayer);
    _observers[1] = ios::NotificationCenter::AddObserver(kMoviePlayerDidExitFullscreenNotification, fromPlayer);
    _observers[2] = ios::NotificationCenter::AddObserver(kAudioSessionRouteChangeNotification,
                                                         [this](const ios::Notification& n) { audioRouteChanged(n); });

    _movieHolderView = std::make_unique<MovieHolderView>(_moviePlayer->View(), _cancelOnTouch);
    if (ios::View* root = RootView())
        root->AddSubview(_movieHolderView.get());
    _moviePlayer->PrepareToPlay();
    // While the game is paused under the movie, its repaints show the movie.
    if (ZorvoAppController* controller = GetAppController(); controller != nullptr && _moviePlayer->DurationSeconds() > 0)
    {
        controller->pausedFrameHook = [this] {
            DisplayConnection* main = DisplayManager::Instance().mainDisplay();
            if (_moviePlayer && main != nullptr)
                _moviePlayer->DrawFrame(main->surfaceGLES());
        };
        _drawsFrames = true;
    }
}

void MPVideoContext::moviePlayBackDidFinish(const ios::Notification&)
{
    finish();
}

void MPVideoContext::audioRouteChanged(const ios::Notification&)
{
    // Unplugging headphones does not stop the movie.
    if (_moviePlayer)
        _moviePlayer->Play();
}

void MPVideoContext::removeObservers()
{
    for (ios::NotificationCenter::ObserverID& id : _observers)
    {
        if (id != -1)
            ios::NotificationCenter::RemoveObserver(id);
        id = -1;
    }
}

void MPVideoContext::finish()
{
    _finished = true;
    removeObservers();
    if (_drawsFrames)
    {
        if (ZorvoAppController* controller = GetAppController())
            controller->pausedFrameHook = nullptr;
        _drawsFrames = false;
    }
    _movieHolderView.reset();
    if (_moviePlayer)
    {
        _moviePlayer->Pause();
        _moviePlayer->Stop();
        _moviePlayer.reset();
    }
    // The current-movie reference is cleared; the context itself goes on the next turn of the
    // queue, as it may be running one of its own handlers now.
    if (s_CurrentMovie.get() == this)
    {
        MPVideoContext* self = s_CurrentMovie.release();
        ios::MainQueue::Async([self] { delete self; });
    }
    if (EngineIsPaused())
        MovieSetEnginePaused(false);
}

// ---- entry points ----

std::string MovieURLForPath(const std::string& path)
{
    if (path.find("://") != std::string::npos)
        return path;
    std::string relative = path;
    if (path.empty() || path[0] != '/')
        relative = "Data/Raw/" + path;
    return media::FileURLWithPath(ios::BundlePath() + (relative[0] == '/' ? "" : "/") + relative);
}

void StartFullScreenMovie(const std::string& path, MovieColor bgColor, int controlMode, int scalingMode)
{
    std::string url = MovieURLForPath(path);
    if (s_CurrentMovie)
        s_CurrentMovie->finish();
    long long style = 0;
    bool cancelOnTouch = false;
    switch (controlMode)
    {
    case 0: style = 2; break;
    case 1: style = 1; break;
    case 2: style = 0; cancelOnTouch = true; break;
    default: style = 0; break;
    }
    s_CurrentMovie = std::make_unique<MPVideoContext>(url, bgColor, style, scalingMode, cancelOnTouch);
}

void StopFullScreenMovie()
{
    if (s_CurrentMovie)
        s_CurrentMovie->finish();
}

void PlayFullScreenMovieGlue(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode)
{
    HideKeyboard();
    if (path.empty())
        return;
    MovieColor color{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    StartFullScreenMovie(path, color, controlMode, scalingMode);
}

MPVideoContext* CurrentFullScreenMovie()
{
    return s_CurrentMovie.get();
}

// ---- uncaught exceptions ----

namespace
{
std::terminate_handler s_PreviousHandler = nullptr;

void UncaughtExceptionHandler()
{
    std::string name = "unknown";
    std::string reason;
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            std::rethrow_exception(current);
        }
        catch (const std::exception& e)
        {
            int status = 0;
            char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
            name = status == 0 && demangled != nullptr ? demangled : typeid(e).name();
            std::free(demangled);
            reason = e.what();
        }
        catch (...)
        {
        }
    }
    void* frames[64];
    int count = backtrace(frames, 64);
    std::string stack;
    if (char** symbols = backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            stack += std::string(symbols[i]) + "\n";
        std::free(symbols);
    }
    std::fprintf(stderr, "Uncaught exception: %s: %s\n%s", name.c_str(), reason.c_str(), stack.c_str());
    std::fflush(stderr);
    if (s_PreviousHandler != nullptr)
        s_PreviousHandler();
    std::abort();
}
}

void InstallUncaughtExceptionHandler()
{
    std::terminate_handler previous = std::set_terminate(UncaughtExceptionHandler);
    if (previous != UncaughtExceptionHandler)
        s_PreviousHandler = previous;
}

void AbortProcess()
{
    std::abort();
}
