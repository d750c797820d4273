// The stage cards of the chapter map: a card filled from a stage row (name, kind badge and frame,
// portrait, stars, sweep button with the attempts left and up to three rewards).
#include "Game/MainScreen/Campaign/Win42View.h"

#include "Game/Data/ConfigTables.h"
#include "Game/Data/Palette/UIPalette.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/MapRows.h"
#include "Game/Foundation/EngineNames.h"
#include "Game/MainScreen/ScreenWidgets.h"
#include "Game/MainScreen/Win36Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "Game/Text/GameText.h"
#include "Game/UI/Cells/ItemTips.h"
#include "Game/UI/Components/SpriteFrameAnimation.h"
#include "Game/UI/Framework/UIControlLook.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"

namespace Game
{
using namespace ScreenWidgets;

namespace
{
constexpr int32_t kAttemptsText = 20552;
constexpr int32_t kNoLimitText = 20702;

Ref<ZorvoEngine::UI::Button> SlotButton(const ItemCell& slot) { return System::As<ZorvoEngine::UI::Button>(Ref<System::Object>(slot.button.Get())); }
} // namespace

void Win42View::FillStageCard(const Card& card, const StageRow& row)
{
    if (!Live(card.item))
        return;
    Write(card.item->nameText, GameText::GetText(int32_t(row.nameTextId)));
    ShowStageBadge(card, row);
    ShowStagePortrait(card, row);
    ShowStageStars(card, row);
    ShowSweepButton(card, row);
    ShowStageRewards(card, row.value8);
}

void Win42View::ShowStageBadge(const Card& card, const StageRow& row)
{
    const Ref<Win42CardItem>& item = card.item;
    ShownOf(Ref<ZorvoEngine::Component>(item->badge.Get()), true);
    ShownOf(Ref<ZorvoEngine::Component>(item->badgeLabel.Get()), true);
    const auto frame = [&](const char16_t* name) {
        if (Live(item->frame))
            item->frame->set_sprite(NamedSprite(String::New(name)));
    };
    if (row.value4 == 2 || row.value4 == 3)
    {
        if (Live(item->badge))
            item->badge->set_sprite(NamedSprite(String::New(row.value4 == 2 ? kBadgeKind2Sprite : kBadgeKind3Sprite)));
        Write(item->badgeLabel, String::Empty());
        frame(kSpecialFrameSprite);
        return;
    }
    ShownOf(Ref<ZorvoEngine::Component>(item->badge.Get()), false);
    ShownOf(Ref<ZorvoEngine::Component>(item->badgeLabel.Get()), false);
    frame(kNormalFrameSprite);
}

void Win42View::ShowStagePortrait(const Card& card, const StageRow& row)
{
    if (!Live(card.item->portrait))
        return;
    if (row.value4 == 2 || row.value4 == 3)
    {
        const EffectRow effect = ConfigTables::GetEffectRow(row.value7);
        const EffectDisplayRow display = ConfigTables::GetEffectDisplayRow(effect.displayId);
        card.item->portrait->set_sprite(
            NamedSprite(String::Concat(String::New(kPortraitPrefix), String::New(std::to_string(display.iconNumber)))));
        return;
    }
    card.item->portrait->set_sprite(NamedSprite(String::New(kDefaultPortraitSprite)));
}

void Win42View::ShowStageStars(const Card& card, const StageRow& row)
{
    const Ref<System::Array<Ref<ZorvoEngine::UI::Graphic>>>& stars = card.item->stars;
    if (!stars.Get())
        return;
    PlayerData* player = PlayerData::Instance();
    const uint16_t flags[3] = {row.flagId, row.value16, row.value18};
    for (int32_t k = 0; k < stars->GetLength(); ++k)
    {
        // A kind-4 stage shows every star by its first flag.
        const uint16_t flag = row.value4 == 4 ? flags[0] : k < 3 ? flags[k] : 0;
        if (k >= 3 && row.value4 != 4)
            continue;
        if (Live((*stars)[k]))
            (*stars)[k]->set_color(UIPalette::Entry(player->HasFlagB(flag) ? 1 : 57));
    }
}

void Win42View::ShowSweepButton(const Card& card, const StageRow& row)
{
    const Ref<Win42CardItem>& item = card.item;
    const uint8_t used = PlayerData::Instance()->GetStep(row.value10, 1);
    const Ref<ZorvoEngine::Component> sweep(item->sweepButton.Get());
    if (row.value11 == 0 || used == 255)
    {
        ShownOf(sweep, false);
        Write(item->limitLabel, GameText::GetText(kNoLimitText));
        return;
    }
    ShownOf(sweep, true);
    Write(item->limitLabel, String::Empty());
    const int32_t remaining = int32_t(row.value11) - int32_t(used);
    // Drawn refusing, by the shared rule, when its tap only says why it does not sweep.
    const bool allowed = !Win36Ctrl::SweepOnlySaysWhy(row, remaining, true);
    Ui::ShowRefusing(item->sweepButton, !allowed);
    if (Live(item->sweepFace))
        item->sweepFace->set_color(UIPalette::Entry(allowed ? 0 : 45));
    if (Live(item->countText))
        item->countText->set_color(UIPalette::Entry(allowed ? 9 : 45));
    Write(item->countText, GameText::GetTextWith(kAttemptsText, remaining));
    const StageRow shown = row;
    ReplaceClick(item->sweepButton, [shown, remaining] { Win36Ctrl::Instance()->SweepRepeated(shown, remaining); });
}

void Win42View::ShowStageRewards(const Card& card, uint16_t rewardGroupId)
{
    const Ref<System::Array<ItemCell>>& slots = card.item->rewardSlots;
    if (!slots.Get())
        return;
    const RewardGroupRow group = ConfigTables::GetRewardGroup(rewardGroupId);
    std::vector<RewardEntry> entries;
    for (int32_t k = 0; group.entries.Get() && k < group.entries->GetLength() && entries.size() < 3; ++k)
        entries.push_back((*group.entries)[k]);
    const std::vector<ItemDisplayEntry> list = ItemCellFiller::BuildList(entries);
    for (int32_t j = 0; j < slots->GetLength(); ++j)
    {
        ItemCell& slot = (*slots)[j];
        const Ref<ZorvoEngine::UI::Button> button = SlotButton(slot);
        if (j < int32_t(list.size()))
        {
            const ItemDisplayEntry& e = list[size_t(j)];
            if (Live(slot.root))
                slot.root->SetActive(true);
            if (Live(button))
                Game::Ui::ShowAsPlain(button, false);
            const CellReward reward = ItemCellFiller::RewardOf(e);
            ItemCellFiller::FillFromReward(slot, reward, false, false);
            const uint16_t itemId = e.itemId;
            ReplaceClick(button, [itemId] { ShowItemTip(itemId); });
            continue;
        }
        ItemCellFiller::FillPlaceholder(slot, String::New(kEmptySlotSprite));
        if (Live(button))
            Game::Ui::ShowAsPlain(button, true);
        ReplaceClick(button, nullptr);
    }
}

void Win42View::ShowItemTip(uint16_t itemId) { GameUtil::ShowItemTip(itemId); }
} // namespace Game
