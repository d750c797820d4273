#pragma once
// Players and player items, as the platform's media framework offers them. A player's time runs on
// the driver's clock (ios::MediaTime: virtual and stepped by tests headless) at the player's rate,
// from the last seek or rate change, and stops at the item's end, which posts
// kPlayerItemDidPlayToEndTimeNotification with the item as its object. The frames a player shows in
// a view are not drawn here; its audio is not played (only the volume mix is kept).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/MediaAsset.h"

namespace ios
{
class DisplayLink;
}

namespace media
{
extern const char* const kPlayerItemDidPlayToEndTimeNotification;

struct AudioMixInputParameters
{
    int trackID = 0;
    float volume = 1;
    MediaTime atTime = ZeroMediaTime();
};

class PlayerItem
{
public:
    enum Status
    {
        kStatusUnknown = 0,
        kStatusReadyToPlay = 1,
        kStatusFailed = 2,
    };

    // The item's status becomes ready (or failed) on the next turn of the main queue.
    static std::shared_ptr<PlayerItem> Create(const std::shared_ptr<Asset>& asset);
    ~PlayerItem();

    const std::shared_ptr<Asset>& GetAsset() const { return m_Asset; }
    Status GetStatus() const { return m_Status; }
    const std::string& Error() const { return m_Error; }
    // Indefinite until the item is ready.
    MediaTime Duration() const;

    // A status observer: called at once with the current status when `initial`, then on each change.
    int AddStatusObserver(std::function<void(Status)> observer, bool initial);
    void RemoveStatusObserver(int id);

    std::vector<AudioMixInputParameters> audioMix;

private:
    PlayerItem() = default;
    void SetStatus(Status status);
    std::shared_ptr<Asset> m_Asset;
    Status m_Status = kStatusUnknown;
    std::string m_Error;
    std::vector<std::pair<int, std::function<void(Status)>>> m_Observers;
    int m_NextObserver = 1;
    std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

class Player
{
public:
    static std::shared_ptr<Player> Create(const std::shared_ptr<PlayerItem>& item);
    ~Player();

    const std::shared_ptr<PlayerItem>& CurrentItem() const { return m_Item; }
    void ReplaceCurrentItem(const std::shared_ptr<PlayerItem>& item);
    // A current-item observer: called at once with the current item when `initial`, then on each change.
    int AddCurrentItemObserver(std::function<void(PlayerItem*)> observer, bool initial);
    void RemoveCurrentItemObserver(int id);

    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    // The item's time now (zero without an item); reaching the item's end stops the player and
    // posts the end notification once.
    MediaTime CurrentTime();
    void SeekToTime(MediaTime time);

    bool allowsExternalPlayback = true;

private:
    Player() = default;
    double ClockSeconds() const;
    void Anchor();
    void Update();
    std::shared_ptr<PlayerItem> m_Item;
    float m_Rate = 0;
    double m_AnchorItemSeconds = 0;
    double m_AnchorClock = 0;
    bool m_EndPosted = false;
    std::shared_ptr<ios::DisplayLink> m_Link;
    std::vector<std::pair<int, std::function<void(PlayerItem*)>>> m_Observers;
    int m_NextObserver = 1;
};

// Activates the shared audio session; answers whether it is active.
bool ActivateSharedAudioSession();
} // namespace media
