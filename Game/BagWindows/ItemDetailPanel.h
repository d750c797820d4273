#pragma once
// The item detail panel of the bag window and the item tip: icon and quality frame, the name in its
// quality's colour, description, count, power label, required level, flag text, three action
// buttons, a fragment's piece count, three stacked text sections, the roles the item is featured
// for, the attribute lines (rich-text labels whose links the player can follow) and a grade badge,
// laid out one under the other in a scrolling content rectangle. Its widgets are bound from the
// owning window's layout.

#include "Game/Foundation/EngineFwd.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/Inventory.h"
#include "Platform/Managed/Array.h"
#include "ScriptingAPI/Math/MathTypes.h"

#include <functional>

namespace Game
{
class RichTextLabel;
class SpriteFrameAnimation;

#define GAME_TEXT_SECTION_FIELDS(F)                                                              \
    F(System::Ref<ZorvoEngine::GameObject>, root, Public)                                        \
    F(System::Ref<ZorvoEngine::UI::Text>, text, Public)                                          \
    F(System::Ref<ZorvoEngine::RectTransform>, rect, Public)

// One stacked text of the panel.
GAME_DECLARE_VALUE_STRUCT(TextSection, GAME_TEXT_SECTION_FIELDS);

#define GAME_ITEM_DETAIL_PANEL_FIELDS(F)                                                         \
    F(System::Ref<ZorvoEngine::UI::Button>, button1, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, button2, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Button>, button3, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, button1Label, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, button2Label, Public)                                  \
    F(System::Ref<ZorvoEngine::UI::Text>, pieceCount, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, nameText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, description, Public)                                   \
    F(System::Ref<ZorvoEngine::UI::Text>, countText, Public)                                     \
    F(System::Ref<ZorvoEngine::UI::Text>, requiredLevel, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Text>, flagText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Text>, powerLabel, Public)                                    \
    F(System::Ref<ZorvoEngine::GameObject>, powerLabelObject, Public)                            \
    F(System::Ref<ZorvoEngine::UI::Text>, rankText, Public)                                      \
    F(System::Ref<ZorvoEngine::UI::Image>, icon, Public)                                         \
    F(System::Ref<ZorvoEngine::UI::Image>, qualityFrame, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::Image>, gradeBadge, Public)                                   \
    F(System::Ref<SpriteFrameAnimation>, itemEffect, Public)                                     \
    F(System::Ref<ZorvoEngine::RectTransform>, content, Public)                                  \
    F(System::Ref<ZorvoEngine::RectTransform>, viewport, Public)                                 \
    F(System::Ref<ZorvoEngine::UI::ScrollRect>, viewportScroll, Public)                          \
    F(System::Ref<System::Array<TextSection>>, sections, Public)                                 \
    F(System::Ref<ZorvoEngine::GameObject>, roleBlockRoot, Public)                               \
    F(System::Ref<ZorvoEngine::RectTransform>, roleBlockRect, Public)                            \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::GameObject>>>, roleSlots, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Text>>>, roleNames, Public)        \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, roleFrames, Public)      \
    F(System::Ref<System::Array<System::Ref<ZorvoEngine::UI::Image>>>, roleIcons, Public)       \
    F(System::Ref<ZorvoEngine::GameObject>, attrRoot, Public)                                    \
    F(System::Ref<ZorvoEngine::UI::Text>, attrTitle, Public)                                     \
    F(System::Ref<System::Array<System::Ref<RichTextLabel>>>, attrLines, Public)                \
    F(System::Ref<ZorvoEngine::RectTransform>, attrRect, Public)

struct ItemDetailPanel
{
    ZORVO_VALUE_TYPE(ItemDetailPanel)
    ZORVO_DECLARE_FIELDS(GAME_ITEM_DETAIL_PANEL_FIELDS)

    static constexpr int32_t kSectionCount = 3;
    static constexpr int32_t kMaxRoles = 8;
    static constexpr int32_t kAttrTitleText = 20500;

    void Init();
    void SetIcon(uint16_t itemId, uint8_t quality);
    void SetDescription(const System::Ref<System::String>& text);
    void SetName(const System::Ref<System::String>& text, uint8_t quality);
    void SetCountText(const System::Ref<System::String>& text);
    // 0 hides the label; 1 text 21176, 2 text 21177; others change nothing.
    void SetPowerLabel(int32_t kind);
    // 0 changes nothing; otherwise text 20556 with the level, red when the player is below it.
    void SetRequiredLevel(uint16_t level);
    void SetFlagText(bool flag);
    void SetButtons(bool show1, bool show2, bool show3);
    void SetButton1Label(int32_t textId);
    void SetButton2Label(int32_t textId);
    // Fragments (kind 116) only: the pieces in the bag over the pieces per use.
    void SetPieceCount(const ItemInfo& item);
    void PlacePieceCount(ZorvoEngine::Vector3 position);
    // The sections, roles, attributes, badge, rank and effect of the item, laid out.
    void Fill(const ItemInfo& item);
    // The attribute lines' before-click callback (empty clears it).
    void SetLinkCallback(std::function<void()> callback);
    // The panel's filling in the bag window's and the item tip's order: icon, description, name,
    // count, power label, required level, flag text, then Fill.
    void FillCommon(const ItemInfo& item);

    // The content height of the last Fill.
    float ContentHeight() const { return m_ContentHeight; }
    // Whether the last Fill showed anything below the head: a section's text, the roles or the
    // attributes.
    bool ShowsDetails() const;
    int32_t ShownRoles() const { return m_ShownRoles; }

private:
    void FillRoles(const ItemInfo& item);
    void FillAttributes(const ItemInfo& item);
    void Layout();
    void FillBadgeAndRank(const ItemInfo& item);

    float m_ContentHeight = 0;
    int32_t m_ShownRoles = 0;
};
} // namespace Game
