#include "Game/BagWindows/ItemDetailPanel.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRowNames.h"
#include "Game/Data/Rows/RoleRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemCellFiller.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/RichText/RichTextLabel.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"

#include <algorithm>

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(TextSection, "TextSection", GAME_TEXT_SECTION_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(ItemDetailPanel, "ItemDetailPanel", GAME_ITEM_DETAIL_PANEL_FIELDS)

namespace DetailPanelParts
{
constexpr int32_t kPowerTexts[2] = {21176, 21177};
constexpr int32_t kRequiredLevelText = 20556;
constexpr int32_t kFlagSetText = 20137;
constexpr int32_t kFlagClearText = 20136;
constexpr int32_t kPieceText = 20338;
constexpr int32_t kRankTextBase = 21439;
constexpr uint8_t kFragmentKind = 116;

float Height(const Ref<ZorvoEngine::RectTransform>& rect) { return IsDead(rect.Get()) ? 0.0f : rect->get_sizeDelta().y; }
void SetHeight(const Ref<ZorvoEngine::RectTransform>& rect, float height)
{
    if (!IsDead(rect.Get()))
        rect->set_sizeDelta(Vector2{rect->get_sizeDelta().x, height});
}
void Place(const Ref<ZorvoEngine::RectTransform>& rect, float y)
{
    if (!IsDead(rect.Get()))
        rect->set_anchoredPositionAndZ(Vector3{0, y, 0});
}
float PlacedY(const Ref<ZorvoEngine::RectTransform>& rect) { return IsDead(rect.Get()) ? 0.0f : rect->get_anchoredPosition().y; }
bool Active(const Ref<ZorvoEngine::GameObject>& go) { return !IsDead(go.Get()) && go->get_activeSelf(); }

// The section's text takes its preferred height; the section the size (0, that height).
void SizeSection(TextSection& section, const Ref<String>& text)
{
    BagWidgets::SetText(section.text, text);
    if (IsDead(section.text.Get()))
        return;
    const float height = section.text->get_preferredHeight();
    Ref<ZorvoEngine::RectTransform> textRect = section.text->get_rectTransform();
    textRect->set_sizeDelta(Vector2{textRect->get_sizeDelta().x, height});
    if (!IsDead(section.rect.Get()))
        section.rect->set_sizeDelta(Vector2{0, height});
}
} // namespace DetailPanelParts

void ItemDetailPanel::Init()
{
    if (!sections.Get())
        sections = System::Array<TextSection>::New(kSectionCount);
}

void ItemDetailPanel::SetIcon(uint16_t itemId, uint8_t quality)
{
    BagWidgets::SetOverrideSprite(icon, GameUtil::GetItemIcon(itemId));
    BagWidgets::SetOverrideSprite(qualityFrame, GameUtil::GetQualitySprite(quality));
}

void ItemDetailPanel::SetDescription(const Ref<String>& text) { BagWidgets::SetText(description, text); }

void ItemDetailPanel::SetName(const Ref<String>& text, uint8_t quality)
{
    BagWidgets::SetText(nameText, text);
    BagWidgets::SetColour(nameText, UIPalette::GetQualityColor(static_cast<QualityGrade>(quality)));
}

void ItemDetailPanel::SetCountText(const Ref<String>& text) { BagWidgets::SetText(countText, text); }

void ItemDetailPanel::SetPowerLabel(int32_t kind)
{
    if (kind == 0)
        BagWidgets::Show(powerLabelObject, false);
    else if (kind == 1 || kind == 2)
    {
        BagWidgets::Show(powerLabelObject, true);
        BagWidgets::SetText(powerLabel, GameText::GetText(DetailPanelParts::kPowerTexts[kind - 1]));
    }
}

void ItemDetailPanel::SetRequiredLevel(uint16_t level)
{
    // An item without a required level shows none: the panel is filled anew for every item, and
    // the level of the item shown before is not this one's.
    if (level == 0)
    {
        BagWidgets::SetText(requiredLevel, String::Empty());
        return;
    }
    BagWidgets::SetText(requiredLevel, GameText::GetTextWith(DetailPanelParts::kRequiredLevelText, static_cast<int32_t>(level)));
    BagWidgets::SetColour(requiredLevel, PlayerData::Instance()->GetLevel() < level ? BagWidgets::kRed : BagWidgets::kBrown);
}

void ItemDetailPanel::SetFlagText(bool flag)
{
    BagWidgets::SetText(flagText, GameText::GetText(flag ? DetailPanelParts::kFlagSetText : DetailPanelParts::kFlagClearText));
}

void ItemDetailPanel::SetButtons(bool show1, bool show2, bool show3)
{
    BagWidgets::ShowComponent(button1, show1);
    BagWidgets::ShowComponent(button2, show2);
    BagWidgets::ShowComponent(button3, show3);
}

void ItemDetailPanel::SetButton1Label(int32_t textId) { BagWidgets::SetText(button1Label, GameText::GetText(textId)); }
void ItemDetailPanel::SetButton2Label(int32_t textId) { BagWidgets::SetText(button2Label, GameText::GetText(textId)); }

void ItemDetailPanel::SetPieceCount(const ItemInfo& item)
{
    if (item.GetKind() != DetailPanelParts::kFragmentKind)
    {
        BagWidgets::ShowComponent(pieceCount, false);
        return;
    }
    BagWidgets::ShowComponent(pieceCount, true);
    const int32_t count = GameUtil::CountItem(item.GetItemId());
    const int32_t per = item.GetUnitsPerUse();
    Ref<String> shown = String::Format(u"{0}", count);
    if (per == 0 || count / per < 1)
        shown = UIPalette::WrapColorTag(shown, BagWidgets::kShortage);
    BagWidgets::SetText(pieceCount, GameText::GetTextWith(DetailPanelParts::kPieceText, shown, per));
}

void ItemDetailPanel::PlacePieceCount(Vector3 position)
{
    if (!IsDead(pieceCount.Get()))
        pieceCount->get_rectTransform()->set_anchoredPositionAndZ(position);
}

void ItemDetailPanel::FillCommon(const ItemInfo& item)
{
    SetIcon(item.GetItemId(), item.GetQuality());
    SetDescription(item.GetDescription());
    SetName(item.GetName(), item.GetQuality());
    SetCountText(item.GetCountText());
    SetPowerLabel(item.GetPowerKind());
    SetRequiredLevel(item.GetRequiredLevel());
    SetFlagText(item.GetFlagBit2());
    Fill(item);
}

void ItemDetailPanel::Fill(const ItemInfo& item)
{
    using namespace DetailPanelParts;
    Init();
    TextSection* s = sections->Data();
    const int32_t n = std::min(sections->GetLength(), kSectionCount);
    if (n > 0)
        SizeSection(s[0], item.GetDetailText());
    if (n > 1)
        BagWidgets::Show(s[1].root, false);
    if (n > 2)
    {
        const Ref<String> source = item.GetSourceText();
        BagWidgets::Show(s[2].root, !String::IsNullOrEmpty(source));
        if (!String::IsNullOrEmpty(source))
            SizeSection(s[2], source);
    }
    FillRoles(item);
    FillAttributes(item);
    Layout();
    FillBadgeAndRank(item);
    if (!IsDead(viewportScroll.Get()))
        viewportScroll->set_enabled(m_ContentHeight >= Height(viewport));
    ItemCellFiller::SetItemEffect(item, itemEffect);
}

namespace
{
// Whether a text shows a word: its markup (colour tags that hold nothing) and blanks are none.
bool ShowsWords(const Ref<String>& text)
{
    if (String::IsNullOrEmpty(text))
        return false;
    bool inTag = false;
    for (char16_t c : text->View())
    {
        if (c == u'<')
            inTag = true;
        else if (c == u'>')
            inTag = false;
        else if (!inTag && c != u' ' && c != u'\n' && c != u'\r' && c != u'\t')
            return true;
    }
    return false;
}
} // namespace

bool ItemDetailPanel::ShowsDetails() const
{
    using namespace DetailPanelParts;
    for (int32_t i = 0; sections.Get() && i < std::min(sections->GetLength(), kSectionCount); ++i)
    {
        const TextSection& s = sections->Data()[i];
        if (Active(s.root) && !IsDead(s.text.Get()) && ShowsWords(s.text->get_text()))
            return true;
    }
    return Active(roleBlockRoot) || Active(attrRoot);
}

void ItemDetailPanel::FillRoles(const ItemInfo& item)
{
    const std::vector<uint16_t> ids = Win71Ctrl::Instance()->GetFeaturedItemIds(item.GetItemId());
    m_ShownRoles = std::min(static_cast<int32_t>(ids.size()), kMaxRoles);
    BagWidgets::Show(roleBlockRoot, m_ShownRoles > 0);
    if (m_ShownRoles == 0)
        return;
    const int32_t slots = roleSlots.Get() ? roleSlots->GetLength() : 0;
    for (int32_t j = 0; j < slots; ++j)
        BagWidgets::Show((*roleSlots)[j], false);
    for (int32_t j = 0; j < m_ShownRoles && j < slots; ++j)
    {
        const RoleRow row = ConfigTables::GetRoleRow(ids[static_cast<size_t>(j)]);
        BagWidgets::Show((*roleSlots)[j], true);
        const Ref<ZorvoEngine::UI::Text> name = BagWidgets::At(roleNames, j);
        BagWidgets::SetText(name, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
        BagWidgets::SetColour(name, GameUtil::GetRoleGradeColor(row.grade));
        BagWidgets::SetOverrideSprite(BagWidgets::At(roleIcons, j), GameUtil::GetRoleIcon(ids[static_cast<size_t>(j)]));
        BagWidgets::SetOverrideSprite(BagWidgets::At(roleFrames, j), GameUtil::GetQualitySprite(row.grade + 1));
    }
    DetailPanelParts::SetHeight(roleBlockRect, m_ShownRoles > 4 ? 190.0f : 150.0f);
}

void ItemDetailPanel::FillAttributes(const ItemInfo& item)
{
    ItemRow row;
    ConfigTables::TryGetItemRow(item.GetItemId(), row);
    bool any = false;
    for (int32_t i = 0; i < ItemFields::AttributeTextCount(row); ++i)
        any = any || ItemFields::AttributeTextId(row, i) != 0;
    BagWidgets::Show(attrRoot, any);
    if (!any)
        return;
    BagWidgets::SetText(attrTitle, GameText::ColorText(GameText::GetText(kAttrTitleText), 168 / 255.0f, 1.0f, 185 / 255.0f, 1.0f));
    int32_t shown = 0;
    const int32_t lines = attrLines.Get() ? attrLines->GetLength() : 0;
    for (int32_t i = 0; i < lines; ++i)
    {
        const Ref<RichTextLabel> line = (*attrLines)[i];
        const uint32_t id = ItemFields::AttributeTextId(row, i);
        BagWidgets::ShowComponent(line, id != 0);
        if (id == 0 || IsDead(line.Get()))
            continue;
        line->set_text(GameText::GetText(static_cast<int32_t>(id)));
        ++shown;
    }
    DetailPanelParts::SetHeight(attrRect, 85.0f + 30.0f * static_cast<float>(shown));
}

void ItemDetailPanel::Layout()
{
    using namespace DetailPanelParts;
    TextSection* s = sections->Data();
    const int32_t n = std::min(sections->GetLength(), kSectionCount);
    float y = -10;
    int32_t last = -1;
    float height = 20;
    for (int32_t i = 0; i < n; ++i)
    {
        if (!Active(s[i].root))
            continue;
        Place(s[i].rect, y);
        y -= Height(s[i].rect) + (i > 0 ? 15.0f : 0.0f);
        height += Height(s[i].rect) + (i > 0 ? 30.0f : 0.0f);
        last = i;
    }
    const float lastBottom = last < 0 ? 0.0f : PlacedY(s[last].rect) - Height(s[last].rect);
    const bool roles = Active(roleBlockRoot);
    if (roles)
    {
        Place(roleBlockRect, lastBottom - (last > 0 ? 35.0f : 0.0f));
        height += Height(roleBlockRect) + (m_ShownRoles >= 5 ? 75.0f : 0.0f);
    }
    if (Active(attrRoot))
    {
        const float top = roles ? PlacedY(roleBlockRect) - Height(roleBlockRect) - (m_ShownRoles >= 5 ? 65.0f : 0.0f)
                                : lastBottom - 30.0f;
        Place(attrRect, top);
        height += Height(attrRect) - 20.0f;
    }
    m_ContentHeight = height;
    if (!IsDead(content.Get()))
    {
        content->set_sizeDelta(Vector2{0, height});
        content->set_anchoredPosition(Vector2{0, 0});
    }
}

void ItemDetailPanel::FillBadgeAndRank(const ItemInfo& item)
{
    ItemRow row;
    ConfigTables::TryGetItemRow(item.GetItemId(), row);
    const ItemMainAttr* first = ItemFields::FirstContent(row);
    const bool roleCard = row.kind == DetailPanelParts::kFragmentKind && first && ItemFields::ContentType(*first) == 1;
    const bool bonus = !roleCard && ItemFields::IsEquipKind(item.GetKind()) && item.GetBonusGrade() != 0;
    BagWidgets::ShowComponent(gradeBadge, roleCard || bonus);
    if (roleCard)
        BagWidgets::SetOverrideSprite(gradeBadge, GameUtil::GetOffsetSprite(ConfigTables::GetRoleRow(ItemFields::ContentId(*first)).grade + 1));
    else if (bonus)
        BagWidgets::SetOverrideSprite(gradeBadge, GameUtil::GetOffsetSprite(item.GetBonusGrade()));
    const uint8_t rank = ItemFields::Rank(row);
    BagWidgets::ShowComponent(rankText, rank != 0);
    if (rank != 0)
        BagWidgets::SetText(rankText, rank <= 5 ? GameText::GetText(DetailPanelParts::kRankTextBase + rank) : String::Empty());
}

void ItemDetailPanel::SetLinkCallback(std::function<void()> callback)
{
    const int32_t lines = attrLines.Get() ? attrLines->GetLength() : 0;
    for (int32_t i = 0; i < lines; ++i)
        if (Ref<RichTextLabel> line = (*attrLines)[i]; !IsDead(line.Get()))
            line->SetBeforeClickCallback(callback);
}
} // namespace Game
