#pragma once
// Hears the event hub's link-clicked event for as long as it lives.
#include "Game/UI/Hub/EventHub.h"

#include <vector>

struct LinkClicks final : Game::IEventListener<Game::LinkRecord>
{
    std::vector<Game::LinkRecord> heard;
    LinkClicks() { Game::EventHub::Instance()->AddLinkClickedListener(this); }
    ~LinkClicks() override { Game::EventHub::Instance()->RemoveLinkClickedListener(this); }
    void OnEvent(const Game::LinkRecord& record) override { heard.push_back(record); }
};
