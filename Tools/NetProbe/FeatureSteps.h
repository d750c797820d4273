#pragma once
// The probing client's steps: what a scenario's "client" lines make the game do once it is in the
// game (open a window, list a shop panel and buy, draw, feed the collection, craft, enhance, press
// the last box's button) and what each step prints. The result effects of the panels play on a
// frame clock of their own: each ends on the frame after it started.

#include "Game/Module3Panels/PanelEffects.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace Tools
{
// The boxes the game showed last (kept by the probe's UI): the confirm of the last layout box and
// the button of the last message box.
struct ProbeDialogs
{
    std::function<void(int32_t amount)> layoutConfirm;
    std::function<void()> dialogButton;
};
ProbeDialogs& GetProbeDialogs();

class ProbeEffects final : public Game::IPanelEffects
{
public:
    explicit ProbeEffects(std::function<void(const std::string&)> note) : m_Note(std::move(note)) {}
    int32_t Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish) override;
    void Stop(int32_t handle) override;
    // Ends the effects started before this frame.
    void Tick();

private:
    struct Playing
    {
        int32_t handle;
        uint16_t id;
        std::function<void(bool)> finish;
    };
    std::function<void(const std::string&)> m_Note;
    std::vector<Playing> m_Playing;
    int32_t m_Last = 0;
};

// Runs one step and prints what it shows; false with the error for an unknown step or a bad
// argument. The steps: "open WINDOW", "shop KIND CATEGORY", "buy INDEX", "confirm [AMOUNT]",
// "draw POOL MODE", "collection ENTRY", "feed ENTRY ITEM COUNT", "craft RECIPE BATCHES",
// "enhance KIND SLOT", "bag".
bool RunClientStep(const std::vector<std::string>& words, std::ostream& out, std::string& error);
} // namespace Tools
