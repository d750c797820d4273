#include "Game/Module3/Views/Win133Window.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Player/SpendRule.h"
#include "Game/Foundation/SerializableStruct.h"

#include "Game/Bag/Win71Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/Module3/Views/WidgetHelpers.h"
#include "Game/Module3/Win133Ctrl.h"
#include "Game/Module4/Mod3Sub30Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Player/ResourceAmounts.h"
#include "Game/Records/Record.h"
#include "Game/Roles/Windows/ViewWidgets.h"
#include "Game/Scene/EffectManager.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "Game/UI/GameUi.h"

namespace Game
{
using namespace ViewWidgets;

GAME_DEFINE_SERIALIZABLE_STRUCT(Win133Material, "Win133Material", GAME_WIN133_MATERIAL_FIELDS)
GAME_DEFINE_SERIALIZABLE_STRUCT(Win133StatRow, "Win133StatRow", GAME_WIN133_STAT_ROW_FIELDS)
GAME_DEFINE_CLASS(Win133Window)
{
    ZORVO_FIELDS(GAME_WIN133_WINDOW_FIELDS)
    ZORVO_METHOD(OnSubmit);
    ZORVO_METHOD(OnClose);
    ZORVO_METHOD(OnPickMaterial);
}

void RegisterEvolveWindowScripts() { Win133Window::StaticClass(); }

namespace
{
Win133Ctrl* Forge() { return Win133Ctrl::Instance(); }

Ref<ZorvoEngine::UI::Button> ForgeButton(const ItemCell& cell)
{
    return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(cell.button.Get()));
}

// The cell's overlay: the mark of a grade, shown only for a non-zero grade.
void ShowGradeMark(const ItemCell& cell, uint8_t grade)
{
    if (IsDead(cell.gradeBadge.Get()))
        return;
    cell.gradeBadge->get_gameObject()->SetActive(grade != 0);
    if (grade != 0)
        Module3Widgets::SetOverride(cell.gradeBadge, GameUtil::GetOffsetSprite(grade));
}

void Place(const Ref<ZorvoEngine::GameObject>& go, float x, float y)
{
    if (!IsDead(go.Get()))
        go->get_transform()->set_localPosition(Vector3{x, y, 0});
}

template<class T>
void PlaceComponent(const Ref<T>& c, float x, float y)
{
    if (!IsDead(c.Get()))
        c->get_transform()->set_localPosition(Vector3{x, y, 0});
}

ItemMainAttr StatEntry(const ItemRow& row, int32_t i)
{
    return row.mainAttrs.Get() && i >= 0 && i < row.mainAttrs->GetLength() ? (*row.mainAttrs)[i] : ItemMainAttr{};
}

uint16_t StatValue(const EquipRecord& record, int32_t i)
{
    return record.mainValues.Get() && i >= 0 && i < record.mainValues->GetLength() ? (*record.mainValues)[i] : 0;
}

EquipRecord WorkedRecord() { return PlayerData::Instance()->GetEquipRecord(Forge()->GetItem().GetSlotId()); }
} // namespace

Ref<String> Win133Window::GetWindowName() { return String::New(u"Wn133Forge"); }

void Win133Window::OnInit()
{
    Win133View::Install(this);
    // The material slot's cell is its button.
    Ref<Win133Window> self(this);
    Listen(ForgeButton(slotCell), [self] {
        if (!IsDead(self.Get()))
            self->OnPickMaterial();
    });
}

void Win133Window::OnDestroy()
{
    StopEffect();
    Win133View::Uninstall(this);
    UIWindow::OnDestroy();
}

void Win133Window::OnShowWithParams(const WindowArgs& args) { OnShowParams(args.Get() && args->GetLength() > 0 ? (*args)[0] : 0); }

int32_t Win133Window::MapStatRange(int32_t value, const ItemMainAttr& source, const ItemMainAttr& product)
{
    // A stat entry holds its upper bound first, then the lower.
    const int32_t range = int32_t{source.value} - int32_t{source.value2};
    if (range < 1)
        return value;
    return int32_t{product.value2} + ((int32_t{product.value} - int32_t{product.value2}) * (value - int32_t{source.value2})) / range;
}

void Win133Window::FillItemCell(const EquipRecord& record)
{
    const ItemInfo& item = Forge()->GetItem();
    ItemCellFiller::FillByItemId(itemCell, item.GetItemId(), 1, false);
    ShowGradeMark(itemCell, record.bonusIndex);
    SetText(itemCell.levelText, ItemCellFiller::LevelSuffix(item.GetKind(), item.GetUpgradeLevel()));
    BindRecordTip(itemCell, record);
}

void Win133Window::OnShowParams(int32_t mode)
{
    m_Mode = mode;
    SetActive(evolvePanel, mode == 0);
    SetActive(gradeUpPanel, mode == 1);
    const EquipRecord r = WorkedRecord();
    FillItemCell(r);
    const Ref<ZorvoEngine::UI::Image> buttonImage = IsDead(submitButton.Get()) ? nullptr : submitButton->get_image();
    if (mode == 1)
    {
        SetText(titleText, GameText::GetText(kGradeUpTitle));
        SetText(submitLabel, GameText::GetText(kGradeUpLabel));
        Place(itemCell.root, -94, 117);
        Place(resultCell.root, 137, 117);
        Place(arrow, 24, 112);
        PlaceComponent(buttonImage, 134, -157);
        PlaceComponent(costText, 150, -210);
        m_CanSubmit = false;
        // A way in that chose no piece (a link list's jump) shows the grade-up empty: no stats, no
        // price asked, nothing to raise.
        if (Forge()->GetItem().GetItemId() == 0)
        {
            ItemCellFiller::FillByItemId(resultCell, 0, 1, false);
            SetActive(slotPlus, false);
            SetActive(nextGradeGroup, false);
            SetActive(topGradeGroup, false);
            HideStatRows();
            SetText(costText, String::Empty());
        }
        else
        {
            FillGradeUp(r, r.bonusIndex);
            FillStatRows();
            QueryCost();
        }
    }
    else if (mode == 0)
    {
        SetText(titleText, GameText::GetText(kEvolveTitle));
        SetText(submitLabel, GameText::GetText(kEvolveLabel));
        Place(itemCell.root, -129, 115);
        Place(resultCell.root, 132, 115);
        Place(arrow, 0, 110);
        SetActive(arrow, true);
        PlaceComponent(buttonImage, 0, -154);
        PlaceComponent(costText, 17, -208);
        RecipeRow recipe;
        if (Win133Ctrl::FindRecipe(Forge()->GetItem().GetItemId(), recipe))
        {
            FillEvolve(recipe, r, true);
            m_CanSubmit = Win133Ctrl::HasAllMaterials(recipe.id);
            m_Cost = recipe.GetCost();
            if (PlayerData::Instance()->GetCurrency3() < m_Cost || r.bonusIndex != kTopGrade)
                m_CanSubmit = false;
            SetActive(gradeHint, r.bonusIndex != kTopGrade);
            SetText(costText, String::Format(u"{0}", static_cast<int64_t>(m_Cost)));
        }
    }
    ShowSubmitSprite();
    // With no piece chosen the button has nothing to work on and takes no tap, nor do the empty
    // cells of the piece and of what it would become (they have no tip to show).
    const bool chosen = Forge()->GetItem().GetItemId() != 0;
    SetSubmitInteractable(chosen);
    for (const ItemCell* cell : {&itemCell, &resultCell})
        if (const Ref<ZorvoEngine::UI::Button> button = ForgeButton(*cell); !IsDead(button.Get()))
            Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(button.Get()), chosen);
}

void Win133Window::FillEvolve(const RecipeRow& recipe, const EquipRecord& r, bool bindTips)
{
    const uint16_t product = recipe.GetProductItemId();
    ItemCellFiller::FillByItemId(resultCell, product, 1, false);
    EquipRecord preview = NewRecord<EquipRecord>();
    preview.holder = 255;
    preview.itemId = product;
    const ItemRow source = ConfigTables::GetItemRow(Forge()->GetItem().GetItemId());
    const ItemRow made = ConfigTables::GetItemRow(product);
    for (int32_t i = 0; preview.mainValues.Get() && i < 2 && i < preview.mainValues->GetLength(); ++i)
        (*preview.mainValues)[i] = static_cast<uint16_t>(MapStatRange(StatValue(r, i), StatEntry(source, i), StatEntry(made, i)));
    preview.bonus = r.bonus;
    preview.bonusIndex = r.bonusIndex;
    ShowGradeMark(resultCell, r.bonusIndex);
    SetText(resultCell.levelText, ItemCellFiller::LevelSuffix(made.kind, r.bonus));
    if (bindTips)
        BindRecordTip(resultCell, preview);
    const int32_t entries = recipe.pairs.Get() ? recipe.pairs->GetLength() : 0;
    for (int32_t i = 0; materialCells.Get() && i < materialCells->GetLength() && i + 1 < entries; ++i)
    {
        Win133Material& material = (*materialCells)[i];
        const IdPair entry = (*recipe.pairs)[i + 1];
        ItemCellFiller::FillByItemId(material.cell, entry.first, 1, false);
        if (!ConfigTables::FindItemRow(entry.first))
            continue;
        const uint16_t owned = Win133Ctrl::CountUsable(entry.first);
        SetText(material.text, GameText::GetTextWith(kCountText, static_cast<int32_t>(owned), static_cast<int32_t>(entry.second)));
        SetColour(material.text, UIPalette::Entry(owned < entry.second ? 15 : 0));
        if (bindTips)
            BindItemTip(material.cell, entry.first);
    }
}

void Win133Window::FillGradeUp(const EquipRecord& r, uint8_t grade)
{
    const ItemInfo& item = Forge()->GetItem();
    ItemCellFiller::FillByItemId(resultCell, item.GetItemId(), 1, false);
    pickedIndex = -1;
    const ItemRow row = ConfigTables::GetItemRow(item.GetItemId());
    const Ref<String> sprite = grade < kTopGrade ? String::Format(kSlotSpriteFormat, static_cast<int32_t>(row.iconNumber))
                                                 : String::New(kTopGradeSprite);
    ItemCellFiller::FillPlaceholder(slotCell, sprite);
    SetText(slotCell.nameText, String::Empty());
    SetActive(slotPlus, grade < kTopGrade);
    SetColour(slotCell.icon, grade >= kTopGrade ? UIPalette::Entry(0) : ZorvoEngine::Color{1, 1, 1, 167.0f / 255.0f});
    if (grade >= kTopGrade)
    {
        ItemCellFiller::FillPlaceholder(resultCell, sprite);
        if (const Ref<ZorvoEngine::UI::Button> button = ForgeButton(resultCell); !IsDead(button.Get()))
            button->get_clickEvent()->RemoveAllListeners();
        SetText(resultCell.nameText, String::Empty());
        SetActive(arrow, false);
        SetActive(nextGradeGroup, false);
        SetActive(topGradeGroup, true);
        return;
    }
    const uint8_t next = static_cast<uint8_t>(std::min<int32_t>(grade + 1, kTopGrade));
    ShowGradeMark(resultCell, next);
    SetText(resultCell.levelText, ItemCellFiller::LevelSuffix(item.GetKind(), item.GetUpgradeLevel()));
    EquipRecord raised = r;
    raised.bonusIndex = next;
    BindRecordTip(resultCell, raised);
    SetActive(arrow, true);
    SetActive(nextGradeGroup, true);
    SetActive(topGradeGroup, false);
}

void Win133Window::HideStatRows()
{
    for (int32_t i = 0; i < kStatRows; ++i)
    {
        if (statNameRows.Get() && i < statNameRows->GetLength())
            SetActive((*statNameRows)[i].row, false);
        if (const Ref<ZorvoEngine::UI::Text> t = At(statValueTexts, i); !IsDead(t.Get()))
            t->get_gameObject()->SetActive(false);
        if (const Ref<ZorvoEngine::UI::Text> t = At(statGainTexts, i); !IsDead(t.Get()))
            t->get_gameObject()->SetActive(false);
    }
}

void Win133Window::FillStatRows()
{
    HideStatRows();
    // At most the rows there are: an item of more stats shows its first five.
    const auto fill = [](const Ref<System::Array<Ref<String>>>& texts, auto set) {
        for (int32_t i = 0; texts.Get() && i < texts->GetLength() && i < kStatRows; ++i)
            set(i, (*texts)[i]);
    };
    fill(Forge()->GetStatNames(), [this](int32_t i, const Ref<String>& name) {
        if (!statNameRows.Get() || i >= statNameRows->GetLength())
            return;
        SetActive((*statNameRows)[i].row, true);
        SetText((*statNameRows)[i].name, name);
    });
    const auto show = [](const Ref<ZorvoEngine::UI::Text>& text, const Ref<String>& value) {
        if (IsDead(text.Get()))
            return;
        text->get_gameObject()->SetActive(true);
        text->set_text(value ? value : String::Empty());
    };
    fill(Forge()->GetStatValues(), [this, show](int32_t i, const Ref<String>& v) { show(At(statValueTexts, i), v); });
    fill(Forge()->GetGradeGains(), [this, show](int32_t i, const Ref<String>& v) { show(At(statGainTexts, i), v); });
}

void Win133Window::QueryCost()
{
    const ItemInfo& item = Forge()->GetItem();
    // A quality without a grade-up has no priced entry: nothing to ask, nothing to raise.
    const uint8_t entry = Win133Ctrl::GetGradeCostEntry(item.GetQuality());
    if (entry == 0)
    {
        SetText(costText, String::Empty());
        return;
    }
    Ref<Win133Window> self(this);
    Mod3Sub30Ctrl::Instance()->QueryOne(
        entry,
        [self](bool ok, const Ref<System::Array<uint8_t>>& ids) {
            if (!IsDead(self.Get()))
                self->OnGradeCost(ok, ids);
        },
        true, item.GetSlotId());
}

void Win133Window::OnGradeCost(bool ok, const Ref<System::Array<uint8_t>>& ids)
{
    if (!ok)
        return;
    m_Cost = Mod3Sub30Ctrl::Instance()->GetCountA(ids.Get() && ids->GetLength() > 0 ? (*ids)[0] : 0);
    if (PlayerData::Instance()->GetCurrency3() < m_Cost)
        m_CanSubmit = false;
    SetText(costText, WorkedRecord().bonusIndex < kTopGrade ? String::Format(u"{0}", static_cast<int64_t>(m_Cost)) : String::New(kTopGradeCost));
    ShowSubmitSprite();
}

void Win133Window::ShowSubmitSprite()
{
    if (!IsDead(submitButton.Get()))
        Module3Widgets::SetOverride(submitButton->get_image(), NamedSprite(m_CanSubmit ? kSubmitSprite : kNoSubmitSprite));
}

void Win133Window::SetSubmitInteractable(bool on)
{
    if (!IsDead(submitButton.Get()))
        Ui::SwitchControl(Ref<ZorvoEngine::UI::Selectable>(submitButton.Get()), on);
}

void Win133Window::BindItemTip(const ItemCell& cell, uint16_t itemId) { Listen(ForgeButton(cell), [itemId] { GameUtil::ShowItemTip(itemId); }); }

void Win133Window::BindRecordTip(const ItemCell& cell, const EquipRecord& record)
{
    Listen(ForgeButton(cell), [record] { GameUtil::ShowRecordTip(record); });
}

void Win133Window::OnPickMaterial()
{
    if (m_Busy || WorkedRecord().bonusIndex > 6)
        return;
    const ItemInfo& item = Forge()->GetItem();
    Win71Ctrl::Instance()->OpenItemPicker(item.GetItemId(), item.GetSlotId(), pickedIndex);
}

void Win133Window::OnMaterialPicked(int32_t index)
{
    pickedIndex = index;
    if (index < 0)
        return;
    ItemCellFiller::FillByItemId(slotCell, Forge()->GetItem().GetItemId(), 1, false);
    ShowGradeMark(slotCell, PlayerData::Instance()->GetEquipRecord(index).bonusIndex);
    SetColour(slotCell.icon, UIPalette::Entry(0));
    SetActive(slotPlus, false);
    m_CanSubmit = true;
    ShowSubmitSprite();
}

void Win133Window::OnSubmit()
{
    if (!m_CanSubmit)
        return;
    if (!Spend::MaySpend({3, m_Cost}))
        return;
    m_Busy = true;
    SetSubmitInteractable(false);
    if (m_Mode == 1)
    {
        // A grade-up the priced entry refuses here sends nothing, and no effect will end the wait.
        if (!Forge()->SendGradeUp())
        {
            m_Busy = false;
            SetSubmitInteractable(true);
        }
    }
    else if (m_Mode == 0)
    {
        Forge()->SendEvolve();
    }
}

void Win133Window::OnClose()
{
    UIManager::Back();
    StopEffect();
}

void Win133Window::PlayResultEffect()
{
    if (m_Mode != 0 && m_Mode != 1)
        return;
    const Ref<ZorvoEngine::GameObject> anchor = m_Mode == 1 ? resultCell.root : evolvePanel;
    const Ref<ZorvoEngine::Transform> parent = IsDead(anchor.Get()) ? nullptr : anchor->get_transform();
    Ref<Win133Window> self(this);
    m_ResultEffect = EffectManager::Instance()->PlayEffectWithCallback(0, m_Mode == 1 ? kGradeUpEffect : kEvolveEffect, 5, false, parent,
                                                                       [self](const Ref<EffectData>& effect) {
                                                                           if (!IsDead(self.Get()))
                                                                               self->OnResultEffectDone(effect);
                                                                       });
}

void Win133Window::OnResultEffectDone(const Ref<EffectData>& effect)
{
    if (effect.Get() && effect->HasFlag(EffectData::kStopped))
        return;
    if (m_Mode == 0)
    {
        m_CanSubmit = false;
        ShowSubmitSprite();
        SetText(submitLabel, GameText::GetText(kEvolvedLabel));
        RecipeRow recipe;
        if (Win133Ctrl::FindRecipe(Forge()->GetItem().GetItemId(), recipe))
            FillEvolve(recipe, WorkedRecord(), false);
        ShowGradeMark(resultCell, Forge()->GetItem().GetBonusGrade());
        SetSubmitInteractable(false);
        StopEffect();
        return;
    }
    if (m_Mode == 1)
    {
        Forge()->SetItem(Forge()->GetItem().GetSlotId());
        const EquipRecord r = WorkedRecord();
        FillItemCell(r);
        FillGradeUp(r, r.bonusIndex);
        FillStatRows();
        m_CanSubmit = false;
        QueryCost();
        m_Busy = false;
        SetSubmitInteractable(true);
        StopEffect();
        return;
    }
    StopEffect();
}

void Win133Window::StopEffect()
{
    if (m_ResultEffect.Get())
        EffectManager::StopEffect(Ref<System::Object>(m_ResultEffect.Get()));
    m_Busy = false;
}
} // namespace Game
