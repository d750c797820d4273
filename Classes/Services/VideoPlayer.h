#pragma once
// A player of local video files: it decodes a file frame by frame into textures of the rendering
// API in use (curFrameTexture, once per rendered frame) or shows it in a player view. Nothing in the
// game creates one; it serves code that plays a video into a texture or a view.
//
// CMVideoSampling turns a decoded frame into a texture through the texture cache; the camera
// capture uses it too.

#include <memory>
#include <string>

#include "Platform/Media/MediaPlayer.h"
#include "Platform/iOS/View.h"

struct CMVideoSampling
{
    void* cvTextureCache = nullptr;
    void* cvTextureCacheTexture = nullptr;
    std::shared_ptr<media::ImageBuffer> cvImageBuffer;
};

void CMVideoSampling_Initialize(CMVideoSampling* sampling);
void CMVideoSampling_Uninitialize(CMVideoSampling* sampling);
// Answers the texture handle of the frame (0 when it could not be made) and its size.
intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const media::SampleBuffer* buffer, int* width,
                                      int* height);
intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// A view whose layer shows a player.
class VideoPlayerView : public ios::View
{
public:
    media::Player* player() const { return m_Player.get(); }
    void setPlayer(std::shared_ptr<media::Player> player) { m_Player = std::move(player); }

private:
    std::shared_ptr<media::Player> m_Player;
};

struct VideoSize
{
    double width = 0, height = 0;
};

class VideoPlayer
{
public:
    // A file URL can be played into textures; other URLs only into a view.
    static bool CanPlayToTexture(const std::string& url);

    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    VideoPlayerDelegate* delegate = nullptr;

    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view);
    bool playToTexture();
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind();
    void seekTo(float seconds);
    void seekToTimestamp(media::MediaTime time);
    intptr_t curFrameTexture();
    bool setAudioVolume(float volume);
    VideoSize videoSize() const { return _videoSize; }
    media::MediaTime duration() const { return _duration; }
    double durationSeconds() const;
    bool readyToPlay() const { return _playerReady; }
    void unloadPlayer();

    // The process-wide audio-route-changed flag (set by any player, cleared when it restarts one).
    static bool AudioRouteChanged();
    static void ResetAudioRouteChangedForTests();

    // Parts of the player's life that the platform calls; public for tests.
    void prepareAsset(const std::vector<std::string>& keys);
    void playerItemDidReachEnd();
    void audioRouteChanged();

private:
    bool _play(VideoPlayerView* view);
    void prepareReader();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    void dropItem();
    void onItemStatus(media::PlayerItem::Status status);
    void onCurrentItem(media::PlayerItem* item);
    void reportError(const std::string& text, const char* category, const std::string& failureReason = "");

    std::shared_ptr<media::Asset> _asset;
    std::shared_ptr<media::PlayerItem> _playerItem;
    std::shared_ptr<media::Player> _player;
    std::shared_ptr<media::AssetReader> _reader;
    std::shared_ptr<media::AssetReaderTrackOutput> _videoOut;
    std::shared_ptr<media::SampleBuffer> _cmSampleBuffer;
    CMVideoSampling _videoSampling;
    media::MediaTime _duration;
    media::MediaTime _curTime;
    media::MediaTime _curFrameTimestamp;
    media::MediaTime _lastFrameTimestamp;
    VideoSize _videoSize;
    bool _playerReady = false;
    bool _assetReady = false;
    bool _itemReady = false;

    int _itemStatusObserver = 0;
    int _itemEndObserver = -1;
    int _currentItemObserver = 0;
    int _routeObserver = -1;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
