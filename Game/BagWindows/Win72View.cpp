#include "Game/BagWindows/Win72View.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win72Ctrl.h"
#include "Game/BagWindows/BagWidgets.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/Text/GameUtil.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/GameUi.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
GAME_DEFINE_SERIALIZABLE_STRUCT(Win72BonusRow, "Win72BonusRow", GAME_WIN72_BONUS_ROW_FIELDS)
GAME_DEFINE_CLASS(Win72View)
{
    ZORVO_FIELDS(GAME_WIN72_VIEW_FIELDS)
    ZORVO_METHOD(OnClose);
}

namespace Win72Parts
{
Ref<ZorvoEngine::GameObject> ObjectOf(const Ref<ZorvoEngine::Component>& c) { return IsDead(c.Get()) ? nullptr : c->get_gameObject(); }

Ref<String> BonusLine(uint8_t stat, uint16_t value)
{
    return String::Concat(String::Concat(GameUtil::GetStatName(stat), String::New(Win72View::kStatSeparator)),
                          GameUtil::FormatStatValue(stat, value, false, 1));
}
} // namespace Win72Parts

void Win72View::OnShow(bool shown)
{
    if (shown)
        Refresh();
}

void Win72View::Refresh()
{
    const int32_t panels = itemPanels.Get() ? itemPanels->GetLength() : 0;
    for (int32_t i = 0; i < panels; ++i)
        BagWidgets::ShowComponent((*itemPanels)[i], false);
    FillSetPanel();
    LayoutContent();
}

Ref<String> Win72View::GetBonusTitle(int32_t number) { return GameText::GetTextWith(kBonusTitleText, number); }

void Win72View::FillSetPanel()
{
    EquipSetRow row;
    if (!ConfigTables::TryGetItemSetRow(Win72Ctrl::Instance()->GetItem().GetLinkId(), row))
    {
        BagWidgets::ShowComponent(setPanel, false);
        return;
    }
    BagWidgets::ShowComponent(setPanel, true);
    BagWidgets::SetText(setTitle, GameText::GetText(static_cast<int32_t>(row.nameTextId)));
    const int32_t places = memberIcons.Get() ? memberIcons->GetLength() : 0;
    for (int32_t i = 0; i < places; ++i)
    {
        BagWidgets::ShowComponent(BagWidgets::At(memberButtons, i), false);
        BagWidgets::ShowComponent(BagWidgets::At(memberNames, i), false);
    }
    const int32_t members = row.value3.Get() ? row.value3->GetLength() : 0;
    for (int32_t j = 0; j < members && j < places; ++j)
    {
        const uint16_t id = (*row.value3)[j];
        if (id == 0)
            continue;
        BagWidgets::ShowComponent(BagWidgets::At(memberButtons, j), true);
        BagWidgets::ShowComponent(BagWidgets::At(memberNames, j), true);
        BagWidgets::SetOverrideSprite(BagWidgets::At(memberIcons, j), GameUtil::GetItemIcon(id));
        const uint8_t quality = ConfigTables::GetItemRow(id).quality;
        BagWidgets::SetText(BagWidgets::At(memberNames, j), GameUtil::GetItemName(id));
        BagWidgets::SetColour(BagWidgets::At(memberNames, j), UIPalette::GetQualityColor(static_cast<QualityGrade>(quality)));
        BagWidgets::SetOverrideSprite(BagWidgets::At(memberFrames, j), GameUtil::GetQualitySprite(quality));
        BagWidgets::OnClick(BagWidgets::At(memberButtons, j), [id] { GameUtil::ShowItemTip(id); });
    }
    const int32_t rows = bonusRows.Get() ? bonusRows->GetLength() : 0;
    for (int32_t l = 0; l < rows; ++l)
        BagWidgets::Show(bonusRows->Data()[l].root, false);
    const int32_t entries = row.tierBonuses.Get() ? row.tierBonuses->GetLength() : 0;
    for (int32_t l = 0; l < entries && l < rows; ++l)
    {
        const SetTierBonus& bonus = (*row.tierBonuses)[l];
        if (bonus.attr1 == 0)
            continue;
        Win72BonusRow& ui = bonusRows->Data()[l];
        BagWidgets::Show(ui.root, true);
        BagWidgets::SetText(ui.title, GetBonusTitle(l + 2));
        BagWidgets::SetText(BagWidgets::At(ui.lines, 0), Win72Parts::BonusLine(bonus.attr1, bonus.value1));
        BagWidgets::SetText(BagWidgets::At(ui.lines, 1), Win72Parts::BonusLine(bonus.attr2, bonus.value2));
    }
}

void Win72View::LayoutContent()
{
    float height = 0;
    const auto add = [&height](const Ref<ZorvoEngine::RectTransform>& rect) {
        if (!IsDead(rect.Get()) && rect->get_gameObject()->get_activeSelf())
            height += rect->get_sizeDelta().y;
    };
    const int32_t panels = itemPanels.Get() ? itemPanels->GetLength() : 0;
    for (int32_t i = 0; i < panels; ++i)
        add((*itemPanels)[i]);
    add(setPanel);
    if (!IsDead(contentRect.Get()))
        contentRect->set_sizeDelta(ZorvoEngine::Vector2{0, height + 50});
}

void Win72View::OnClose()
{
    if (Win72Ctrl::Instance()->mode != 0)
        UIManager::Close(Win72Ctrl::kWindowId);
    else
        UIManager::Back();
}
} // namespace Game
