#pragma once
// The link from the features to the main window: actions queued to run in order when the main
// window shows next (dropped when it hides first), and the current map link (a map id and a stage
// number) that the guide picks its step by.

#include "Game/Foundation/Singleton.h"

#include <cstdint>
#include <functional>

namespace Game
{
class MainLinkCtrl final : public Singleton<MainLinkCtrl>
{
    ZORVO_CLASS(MainLinkCtrl, Singleton<MainLinkCtrl>)

public:
    struct MapLink
    {
        uint16_t mapId = 0;
        uint16_t stage = 0;
    };

    // The main window installs how an action joins its pending actions (none: the action is
    // dropped and logged).
    using EnqueueHook = std::function<void(std::function<void()> action)>;
    static void SetEnqueueHook(EnqueueHook hook);
    static const EnqueueHook& GetEnqueueHook();

    void Enqueue(std::function<void()> action);

    void SetMapLink(uint16_t mapId, uint16_t stage);
    void ClearMapLink() { m_HasLink = false; }
    // The logout's reset: the last account's map link goes.
    void Reset()
    {
        m_Link = MapLink{};
        m_HasLink = false;
    }
    // False when there is no link.
    bool TryGetMapLink(MapLink& link) const;

private:
    MapLink m_Link{};
    bool m_HasLink = false;
};
} // namespace Game
