#include "Classes/Services/VideoPlayer.h"

#include <GLES3/gl3.h>

#include "Classes/Services/FullScreenMovie.h"
#include "Classes/Zorvo/AppController.h"
#include "Classes/Zorvo/CVTextureCache.h"
#include "Classes/Zorvo/EngineInterface.h"
#include "Classes/Zorvo/GlesHelper.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "Runtime/Utilities/Log.h"

namespace
{
bool s_AudioRouteChanged = false;

// Media times of a player that has seen nothing yet (before every valid time).
const media::MediaTime kNoTime{};
} // namespace

// ---- CMVideoSampling ----

void CMVideoSampling_Initialize(CMVideoSampling* sampling)
{
    sampling->cvTextureCache = CreateCVTextureCache();
    sampling->cvTextureCacheTexture = nullptr;
    sampling->cvImageBuffer.reset();
}

void CMVideoSampling_Uninitialize(CMVideoSampling* sampling)
{
    sampling->cvImageBuffer.reset();
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        ReleaseCVTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
    }
    if (sampling->cvTextureCache != nullptr)
    {
        ReleaseCVTextureCache(sampling->cvTextureCache);
        sampling->cvTextureCache = nullptr;
    }
}

intptr_t CMVideoSampling_SampleBuffer(CMVideoSampling* sampling, const media::SampleBuffer* buffer, int* width,
                                      int* height)
{
    sampling->cvImageBuffer = buffer != nullptr ? buffer->imageBuffer : nullptr;
    const int w = sampling->cvImageBuffer ? int(sampling->cvImageBuffer->width) : 0;
    const int h = sampling->cvImageBuffer ? int(sampling->cvImageBuffer->height) : 0;
    if (width != nullptr)
        *width = w;
    if (height != nullptr)
        *height = h;
    if (sampling->cvTextureCacheTexture != nullptr)
    {
        ReleaseCVTexture(sampling->cvTextureCacheTexture);
        sampling->cvTextureCacheTexture = nullptr;
        FlushCVTextureCache(sampling->cvTextureCache);
    }
    sampling->cvTextureCacheTexture =
        CreateTextureFromCVTextureCache(sampling->cvTextureCache, sampling->cvImageBuffer.get(), unsigned(w), unsigned(h));
    const intptr_t texture =
        sampling->cvTextureCacheTexture != nullptr ? intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture)) : 0;
    const int api = GetSelectedRenderingAPI();
    if (texture != 0 && (api == apiOpenGLES2 || api == apiOpenGLES3))
    {
        GLESCHK(glBindTexture(GL_TEXTURE_2D, GLuint(texture)));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
        GLESCHK(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
        GLESCHK(glBindTexture(GL_TEXTURE_2D, 0));
    }
    return texture;
}

intptr_t CMVideoSampling_LastSampledTexture(CMVideoSampling* sampling)
{
    if (sampling->cvTextureCacheTexture == nullptr)
        return 0;
    return intptr_t(GetTextureFromCVTextureCache(sampling->cvTextureCacheTexture));
}

// ---- VideoPlayer ----

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    std::string path;
    return media::PathOfFileURL(url, path);
}

bool VideoPlayer::AudioRouteChanged()
{
    return s_AudioRouteChanged;
}

void VideoPlayer::ResetAudioRouteChangedForTests()
{
    s_AudioRouteChanged = false;
}

VideoPlayer::VideoPlayer()
{
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kNoTime;
}

VideoPlayer::~VideoPlayer()
{
    *_alive = false;
    unloadPlayer();
}

void VideoPlayer::reportError(const std::string& text, const char* category, const std::string& failureReason)
{
    ConsolePrintf("[%s]Error: %s\n", category, text.c_str());
    if (!failureReason.empty())
        ConsolePrintf("%s\n", failureReason.c_str());
}

bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<media::Asset> asset = media::Asset::CreateWithURL(url);
    if (!asset)
        return false;
    _asset = asset;
    const std::vector<std::string> keys = {"tracks", "playable"};
    std::weak_ptr<bool> alive = _alive;
    asset->LoadValuesAsynchronously(keys, [this, alive, keys, asset] {
        ios::MainQueue::Async([this, alive, keys, asset] {
            if (auto a = alive.lock(); a && *a && _asset == asset)
                prepareAsset(keys);
        });
    });
    return true;
}

void VideoPlayer::dropItem()
{
    if (!_playerItem)
        return;
    _playerItem->RemoveStatusObserver(_itemStatusObserver);
    if (_itemEndObserver != -1)
        ios::NotificationCenter::RemoveObserver(_itemEndObserver);
    _itemEndObserver = -1;
    _playerItem.reset();
}

void VideoPlayer::prepareAsset(const std::vector<std::string>& keys)
{
    if (!_asset)
        return;
    for (const std::string& key : keys)
    {
        std::string error;
        if (_asset->StatusOfValue(key, &error) == media::kKeyValueStatusFailed)
        {
            reportError(error, "prepareAsset");
            return;
        }
    }
    if (!_asset->Playable())
    {
        reportError("Item cannot be played", "prepareAsset");
        return;
    }
    dropItem();
    _playerItem = media::PlayerItem::Create(_asset);
    media::PlayerItem* item = _playerItem.get();
    _itemStatusObserver = _playerItem->AddStatusObserver([this](media::PlayerItem::Status status) { onItemStatus(status); }, true);
    _itemEndObserver = ios::NotificationCenter::AddObserver(media::kPlayerItemDidPlayToEndTimeNotification,
                                                            [this, item](const ios::Notification& n) {
                                                                if (n.object == item)
                                                                    playerItemDidReachEnd();
                                                            });
    if (!_player)
    {
        _player = media::Player::Create(_playerItem);
        _currentItemObserver = _player->AddCurrentItemObserver([this](media::PlayerItem* current) { onCurrentItem(current); }, true);
        _player->allowsExternalPlayback = false;
        media::ActivateSharedAudioSession();
        _routeObserver = ios::NotificationCenter::AddObserver(kAudioSessionRouteChangeNotification,
                                                              [this](const ios::Notification&) { audioRouteChanged(); });
    }
    if (_player->CurrentItem() != _playerItem)
        _player->ReplaceCurrentItem(_playerItem);
    else
        _player->SeekToTime(media::ZeroMediaTime());
}

void VideoPlayer::onCurrentItem(media::PlayerItem* item)
{
    if (item == nullptr)
        return;
    _itemReady = true;
    if (_assetReady)
    {
        _playerReady = true;
        if (delegate != nullptr)
            delegate->onPlayerReady();
    }
}

void VideoPlayer::onItemStatus(media::PlayerItem::Status status)
{
    if (status == media::PlayerItem::kStatusReadyToPlay)
    {
        std::vector<media::AssetTrack> video = _asset->TracksWithMediaType(media::MediaType::Video);
        if (!video.empty())
            _videoSize = VideoSize{video[0].naturalWidth, video[0].naturalHeight};
        _duration = _playerItem->Duration();
        _assetReady = true;
        if (_itemReady)
        {
            _playerReady = true;
            if (delegate != nullptr)
                delegate->onPlayerReady();
        }
    }
    else if (status == media::PlayerItem::kStatusFailed)
        reportError(_playerItem->Error(), "prepareAsset");
}

bool VideoPlayer::playToView(VideoPlayerView* view)
{
    return _play(view);
}

bool VideoPlayer::playToTexture()
{
    return _play(nullptr);
}

bool VideoPlayer::_play(VideoPlayerView* view)
{
    if (!_playerReady)
        return false;
    if (view != nullptr)
        view->setPlayer(_player);
    else
        prepareReader();
    _curFrameTimestamp = _lastFrameTimestamp = kNoTime;
    _player->Play();
    return true;
}

bool VideoPlayer::isPlaying() const
{
    return _playerReady && _player && _player->Rate() != 0;
}

void VideoPlayer::pause()
{
    if (_playerReady && _player->Rate() != 0)
        _player->Pause();
}

void VideoPlayer::resume()
{
    if (_playerReady && _player->Rate() == 0)
        _player->Play();
}

void VideoPlayer::rewind()
{
    seekToTimestamp(media::ZeroMediaTime());
}

void VideoPlayer::seekTo(float seconds)
{
    seekToTimestamp(media::MakeMediaTime(int64_t(seconds), 1));
}

void VideoPlayer::seekToTimestamp(media::MediaTime time)
{
    if (_player)
        _player->SeekToTime(time);
    _curFrameTimestamp = _lastFrameTimestamp = time;
}

void VideoPlayer::prepareReader()
{
    if (!_playerReady)
        return;
    cleanupAssetReader();
    if (!_asset->IsFileURL())
    {
        reportError("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    _reader = media::AssetReader::Create(_asset, &error);
    if (!_reader)
    {
        reportError(error, "prepareReader");
        return;
    }
    _reader->SetTimeRange(media::ZeroMediaTime(), _duration);
    std::vector<media::AssetTrack> video = _asset->TracksWithMediaType(media::MediaType::Video);
    if (video.empty())
    {
        reportError("canAddOutput returned false", "prepareReader");
        return;
    }
    _videoOut = std::make_shared<media::AssetReaderTrackOutput>(video[0], media::kPixelFormat32BGRA);
    _videoOut->alwaysCopiesSampleData = false;
    if (!_reader->CanAddOutput(*_videoOut))
    {
        reportError("canAddOutput returned false", "prepareReader");
        return;
    }
    _reader->AddOutput(_videoOut);
    if (_reader->StartReading())
    {
        cleanupCVTextureCache();
        CMVideoSampling_Initialize(&_videoSampling);
    }
    else
        reportError(_reader->Error(), "prepareReader");
}

intptr_t VideoPlayer::curFrameTexture()
{
    if (!_reader)
        return 0;
    intptr_t texture = CMVideoSampling_LastSampledTexture(&_videoSampling);
    const media::MediaTime now = _player ? _player->CurrentTime() : media::ZeroMediaTime();
    // After a route change a stopped texture player is started again, once: the flag is cleared
    // when used, so a player paused later stays paused.
    if (s_AudioRouteChanged && _player && _player->Rate() == 0)
    {
        _player->SetRate(1.0f);
        s_AudioRouteChanged = false;
    }
    if (media::CompareMediaTime(now, _curTime) != 0 && _reader->GetStatus() == media::AssetReader::kStatusReading)
    {
        _curTime = now;
        while (_reader->GetStatus() == media::AssetReader::kStatusReading &&
               media::CompareMediaTime(_curFrameTimestamp, _curTime) <= 0)
        {
            _cmSampleBuffer.reset();
            _cmSampleBuffer = _videoOut->CopyNextSampleBuffer();
            if (!_cmSampleBuffer)
            {
                if (_reader->GetStatus() == media::AssetReader::kStatusFailed)
                    reportError(_reader->Error(), "curFrameTexture");
                cleanupCVTextureCache();
                return 0;
            }
            _curFrameTimestamp = _cmSampleBuffer->presentationTime;
        }
    }
    if (media::CompareMediaTime(_lastFrameTimestamp, _curFrameTimestamp) < 0 && _cmSampleBuffer)
    {
        _lastFrameTimestamp = _curFrameTimestamp;
        int width = 0, height = 0;
        texture = CMVideoSampling_SampleBuffer(&_videoSampling, _cmSampleBuffer.get(), &width, &height);
        _videoSize = VideoSize{double(width), double(height)};
    }
    return texture;
}

bool VideoPlayer::setAudioVolume(float volume)
{
    if (!_playerReady)
        return false;
    std::vector<media::AudioMixInputParameters> mix;
    for (const media::AssetTrack& track : _asset->TracksWithMediaType(media::MediaType::Audio))
        mix.push_back(media::AudioMixInputParameters{track.trackID, volume, media::ZeroMediaTime()});
    _playerItem->audioMix = mix;
    return true;
}

double VideoPlayer::durationSeconds() const
{
    return _duration.IsNumeric() ? _duration.Seconds() : 0.0;
}

void VideoPlayer::cleanupCVTextureCache()
{
    _cmSampleBuffer.reset();
    CMVideoSampling_Uninitialize(&_videoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (_reader)
        _reader->CancelReading();
    _reader.reset();
    _videoOut.reset();
}

void VideoPlayer::cleanupPlayer()
{
    if (_player)
    {
        if (_routeObserver != -1)
            ios::NotificationCenter::RemoveObserver(_routeObserver);
        _routeObserver = -1;
        if (_playerItem)
            _playerItem->RemoveStatusObserver(_itemStatusObserver);
        _player->RemoveCurrentItemObserver(_currentItemObserver);
        _player->Pause();
        _player.reset();
    }
    if (_playerItem)
    {
        if (_itemEndObserver != -1)
            ios::NotificationCenter::RemoveObserver(_itemEndObserver);
        _itemEndObserver = -1;
        _playerItem.reset();
    }
}

void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    _videoSize = VideoSize{};
    _duration = _curTime = _curFrameTimestamp = _lastFrameTimestamp = kNoTime;
    _playerReady = _assetReady = _itemReady = false;
}

void VideoPlayer::playerItemDidReachEnd()
{
    if (delegate != nullptr)
        delegate->onPlayerDidFinishPlayingVideo();
}

void VideoPlayer::audioRouteChanged()
{
    s_AudioRouteChanged = true;
}
