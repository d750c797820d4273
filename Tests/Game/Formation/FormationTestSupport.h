#pragma once
// What the formation tests share: window 13 and window 28 as fakes that record the widget steps
// the controller and the data halves ask for, and small builders of roles, rows and items.

#include "Game/Data/Rows/RoleDetailRecords.h"
#include "Game/Formation/Win13GroupPanel.h"
#include "Game/Formation/Win13PostPanel.h"
#include "Game/Formation/Win13View.h"
#include "Game/Formation/Win28Slots.h"
#include "Game/Formation/Win28View.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <array>
#include <string>
#include <vector>

namespace Game
{
class FakeWin13View final : public Win13View
{
public:
    FakeWin13View() { Install(this); }
    ~FakeWin13View() override { Uninstall(this); }

    int32_t GetPage() const override { return page; }
    uint8_t GetFormationIndex() const override { return formationIndex; }
    bool GetReadParameters() const override { return readParameters; }
    void SetReadParameters(bool value) override { readParameters = value; }
    int32_t GetSelectedPlace() const override { return selectedPlace; }
    void Refresh() override { steps.push_back("Refresh"); }
    void StartLoadModels() override { steps.push_back("StartLoadModels"); }
    void ReleaseModels() override { steps.push_back("ReleaseModels"); }
    void SetPlaceColliders(const std::array<bool, 9>& enabled) override { colliders = enabled; }
    bool IsPlaceMarkerActive() const override { return markerActive; }
    void SetPlaceMarkerObjectActive(bool active) override { markerActive = active; }
    ZorvoEngine::Vector3 ToFigureSpace(const ZorvoEngine::Vector3& rootLocal) const override { return rootLocal; }
    void MovePlaceMarker(const ZorvoEngine::Vector3& position, float x, float y) override
    {
        markerPosition = position;
        markerScale = {x, y};
    }
    void SetTimedStateText(uint8_t state) override { timedState = state; }
    Win13GroupPanel& GroupPanel() override { return group; }
    Win13PostPanel& PostPanel() override { return post; }
    void RefreshPostPage() override { steps.push_back("RefreshPostPage"); }
    void PlayPostEffect(uint8_t p) override { steps.push_back("PlayPostEffect(" + std::to_string(p) + ")"); }

    int32_t page = 0;
    uint8_t formationIndex = 0;
    bool readParameters = true;
    int32_t selectedPlace = 0;
    std::array<bool, 9> colliders{};
    bool markerActive = false;
    ZorvoEngine::Vector3 markerPosition{};
    std::pair<float, float> markerScale{};
    int32_t timedState = -1;
    Win13GroupPanel group;
    Win13PostPanel post;
    std::vector<std::string> steps;
};

class FakeWin28View final : public Win28View
{
public:
    FakeWin28View() { Install(this); }
    ~FakeWin28View() override { Uninstall(this); }

    Win28Slots& Slots() override { return slots; }
    void RefreshRow(uint8_t s) override { steps.push_back("RefreshRow(" + std::to_string(s) + ")"); }
    void BindRowButtons(uint8_t s) override { steps.push_back("BindRowButtons(" + std::to_string(s) + ")"); }
    void ShowDetail(bool show, uint8_t s) override
    {
        if (show)
            steps.push_back("ShowDetail(" + std::to_string(s) + ")");
    }
    void SetTierNotice(bool active) override { tierNotice = active; }
    void ShowOptionTexts() override { steps.push_back("ShowOptionTexts"); }
    void SetCountdownText(uint8_t s, const System::Ref<System::String>& text) override
    {
        countdownTexts[s] = text ? text->ToUtf8() : std::string();
    }
    void ReloadRoleHints() override { steps.push_back("ReloadRoleHints"); }
    void ReleaseModel(uint8_t s) override { steps.push_back("ReleaseModel(" + std::to_string(s) + ")"); }
    void ReleaseAllModels() override { steps.push_back("ReleaseAllModels"); }
    void StartCountdown() override { countdownOn = true; }
    void StopCountdown() override { countdownOn = false; }
    void StartModelTicks() override { modelTicksOn = true; }
    void StopModelTicks() override { modelTicksOn = false; }

    Win28Slots slots;
    bool tierNotice = false;
    std::array<std::string, 2> countdownTexts{};
    bool countdownOn = false;
    bool modelTicksOn = false;
    std::vector<std::string> steps;
};

namespace FormationTest
{
// A role record of the role id at the index (busy byte as given).
void SetRole(uint8_t index, uint16_t roleId, uint8_t busy = 0);
// Role rows: (id, character, category, group code, grade).
struct RoleRowSpec
{
    uint16_t id;
    uint16_t characterId;
    uint8_t category = 0;
    uint8_t group = 0;
    uint8_t grade = 0;
    std::vector<uint16_t> links = {};
    uint32_t nameTextId = 0;
};
void SetRoleRows(std::initializer_list<RoleRowSpec> rows);
// The player state's formation: (role index, place) per slot, the rest empty.
void SetFormation(int32_t formation, std::initializer_list<std::pair<uint8_t, uint8_t>> slots, int32_t itemSlot = -1);
} // namespace FormationTest
} // namespace Game
