#pragma once
// Window 13 as the formation controller and the replies see it: the page it shows, its place
// colliders and marker, its refreshes, and the data halves of its group page and post page. The
// window installs itself while it is loaded (Game/Formation/Views); Find answers null otherwise.

#include "Game/Foundation/EngineFwd.h"

#include <array>
#include <cstdint>

namespace Game
{
class Win13GroupPanel;
class Win13PostPanel;

class Win13View
{
public:
    virtual ~Win13View() = default;

    // The loaded window 13, else null.
    static Win13View* Find();
    static void Install(Win13View* view);
    // Removes the view when it is the one installed.
    static void Uninstall(Win13View* view);

    // 0 own formation, 1 group formation, 2 another player's formation, 3 posts.
    virtual int32_t GetPage() const = 0;
    virtual uint8_t GetFormationIndex() const = 0;
    virtual bool GetReadParameters() const = 0;
    virtual void SetReadParameters(bool value) = 0;
    virtual int32_t GetSelectedPlace() const = 0;
    // The page refresh.
    virtual void Refresh() = 0;
    virtual void StartLoadModels() = 0;
    // Returns every pooled model to the pool.
    virtual void ReleaseModels() = 0;
    // Exactly the places marked get a live collider.
    virtual void SetPlaceColliders(const std::array<bool, 9>& enabled) = 0;
    virtual bool IsPlaceMarkerActive() const = 0;
    virtual void SetPlaceMarkerObjectActive(bool active) = 0;
    // The marker's local position and its image's x and y scale (z kept).
    virtual void MovePlaceMarker(const ZorvoEngine::Vector3& position, float scaleX, float scaleY) = 0;
    virtual void SetTimedStateText(uint8_t state) = 0;
    virtual Win13GroupPanel& GroupPanel() = 0;
    virtual Win13PostPanel& PostPanel() = 0;
    // The post page's widget refresh (the panel's Refresh) and its action effect over a post.
    virtual void RefreshPostPage() = 0;
    virtual void PlayPostEffect(uint8_t post) = 0;
};
} // namespace Game
