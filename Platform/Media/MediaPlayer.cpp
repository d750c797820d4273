#include "Platform/Media/MediaPlayer.h"

#include <algorithm>

#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/RunLoop.h"

namespace media
{
const char* const kPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";

namespace
{
constexpr int32_t kPlayerTimescale = 1000000;
}

// ---- PlayerItem ----

std::shared_ptr<PlayerItem> PlayerItem::Create(const std::shared_ptr<Asset>& asset)
{
    if (!asset)
        return nullptr;
    std::shared_ptr<PlayerItem> item(new PlayerItem);
    item->m_Asset = asset;
    std::weak_ptr<bool> alive = item->m_Alive;
    PlayerItem* raw = item.get();
    ios::MainQueue::Async([raw, alive] {
        auto a = alive.lock();
        if (!a || !*a)
            return;
        std::string error;
        if (raw->m_Asset->StatusOfValue("playable") == kKeyValueStatusUnknown)
            raw->m_Asset->LoadValuesAsynchronously({"playable"}, nullptr);
        if (raw->m_Asset->StatusOfValue("playable", &error) != kKeyValueStatusLoaded || !raw->m_Asset->Playable())
        {
            raw->m_Error = error.empty() ? "Cannot Open" : error;
            raw->SetStatus(kStatusFailed);
        }
        else
            raw->SetStatus(kStatusReadyToPlay);
    });
    return item;
}

PlayerItem::~PlayerItem()
{
    *m_Alive = false;
}

MediaTime PlayerItem::Duration() const
{
    return m_Status == kStatusReadyToPlay ? m_Asset->Duration() : IndefiniteMediaTime();
}

int PlayerItem::AddStatusObserver(std::function<void(Status)> observer, bool initial)
{
    const int id = m_NextObserver++;
    m_Observers.emplace_back(id, observer);
    if (initial)
        observer(m_Status);
    return id;
}

void PlayerItem::RemoveStatusObserver(int id)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(), [id](auto& o) { return o.first == id; }),
                      m_Observers.end());
}

void PlayerItem::SetStatus(Status status)
{
    if (status == m_Status)
        return;
    m_Status = status;
    // Observers may remove themselves while they are told.
    auto observers = m_Observers;
    for (auto& observer : observers)
        observer.second(status);
}

// ---- Player ----

std::shared_ptr<Player> Player::Create(const std::shared_ptr<PlayerItem>& item)
{
    std::shared_ptr<Player> player(new Player);
    player->m_Item = item;
    std::weak_ptr<Player> weak = player;
    player->m_Link = ios::DisplayLink::Create([weak](ios::DisplayLink&) {
        if (auto p = weak.lock())
            p->Update();
    });
    player->m_Link->AddToRunLoop();
    player->m_Link->SetPaused(true);
    return player;
}

Player::~Player()
{
    if (m_Link)
        m_Link->Invalidate();
}

void Player::ReplaceCurrentItem(const std::shared_ptr<PlayerItem>& item)
{
    if (item == m_Item)
        return;
    m_Item = item;
    m_AnchorItemSeconds = 0;
    m_AnchorClock = ClockSeconds();
    m_EndPosted = false;
    auto observers = m_Observers;
    for (auto& observer : observers)
        observer.second(m_Item.get());
}

int Player::AddCurrentItemObserver(std::function<void(PlayerItem*)> observer, bool initial)
{
    const int id = m_NextObserver++;
    m_Observers.emplace_back(id, observer);
    if (initial)
        observer(m_Item.get());
    return id;
}

void Player::RemoveCurrentItemObserver(int id)
{
    m_Observers.erase(std::remove_if(m_Observers.begin(), m_Observers.end(), [id](auto& o) { return o.first == id; }),
                      m_Observers.end());
}

double Player::ClockSeconds() const
{
    return ios::MediaTime();
}

void Player::Anchor()
{
    const double now = ClockSeconds();
    m_AnchorItemSeconds += (now - m_AnchorClock) * m_Rate;
    m_AnchorClock = now;
}

void Player::SetRate(float rate)
{
    Anchor();
    m_Rate = rate;
    if (m_Link)
        m_Link->SetPaused(rate == 0);
    if (rate != 0)
        Update();
}

MediaTime Player::CurrentTime()
{
    if (!m_Item)
        return ZeroMediaTime();
    Update();
    return MakeMediaTimeWithSeconds(m_AnchorItemSeconds + (ClockSeconds() - m_AnchorClock) * m_Rate, kPlayerTimescale);
}

void Player::SeekToTime(MediaTime time)
{
    Anchor();
    m_AnchorItemSeconds = std::max(0.0, time.Seconds());
    m_EndPosted = false;
}

void Player::Update()
{
    if (!m_Item || m_Rate == 0)
        return;
    const MediaTime duration = m_Item->Duration();
    if (!duration.IsNumeric())
        return;
    const double end = duration.Seconds();
    if (m_AnchorItemSeconds + (ClockSeconds() - m_AnchorClock) * m_Rate < end)
        return;
    // The end: the player stops there and the item says so once.
    m_AnchorItemSeconds = end;
    m_AnchorClock = ClockSeconds();
    m_Rate = 0;
    if (m_Link)
        m_Link->SetPaused(true);
    if (!m_EndPosted)
    {
        m_EndPosted = true;
        ios::NotificationCenter::Post(kPlayerItemDidPlayToEndTimeNotification, m_Item.get());
    }
}

bool ActivateSharedAudioSession()
{
    return true;
}
} // namespace media
