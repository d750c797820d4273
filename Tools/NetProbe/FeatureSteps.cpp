#include "Tools/NetProbe/FeatureSteps.h"

#include "Game/Collection/Win127Ctrl.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/FeatureRows.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Module3/Win73Ctrl.h"
#include "Game/Module3/Win91Ctrl.h"
#include "Game/Module3Panels/Win32Ctrl.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/BagShortcuts.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Game/UI/GameUi.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace Tools
{
namespace
{
using Game::ItemInfoRef;

std::string StepText(const System::Ref<System::String>& s) { return s.Get() ? s->ToUtf8() : std::string(); }

std::string ItemName(uint16_t itemId)
{
    const std::string name = StepText(Game::GameText::GetText(static_cast<int32_t>(Game::ConfigTables::GetItemRow(itemId).nameTextId)));
    return name.empty() ? "item " + std::to_string(itemId) : name;
}

// The step's whole-number arguments from word 1 on; false when there are not `count` of them.
bool StepNumbers(const std::vector<std::string>& words, size_t count, std::vector<int32_t>& out, std::string& error)
{
    if (words.size() - 1 < count)
    {
        error = words[0] + " wants " + std::to_string(count) + " numbers";
        return false;
    }
    for (size_t i = 1; i <= count; ++i)
    {
        char* end = nullptr;
        const long v = std::strtol(words[i].c_str(), &end, 10);
        if (words[i].empty() || *end != '\0' || v < INT32_MIN || v > INT32_MAX)
        {
            error = "\"" + words[i] + "\" is not a number";
            return false;
        }
        out.push_back(static_cast<int32_t>(v));
    }
    return true;
}

void PrintShop(std::ostream& out)
{
    Game::Win80Ctrl* shop = Game::Win80Ctrl::Instance();
    out << "shop goods of kind " << shop->shopKind << ", category " << shop->category << ":\n";
    if (shop->goods.empty())
        out << "  (none)\n";
    for (size_t i = 0; i < shop->goods.size(); ++i)
    {
        const Game::GoodsRow& row = shop->goods[i];
        out << "  " << i << ": goods " << row.id << ", " << ItemName(row.itemId) << " x" << int(row.itemCount) << " for "
            << row.GetPrice() << " of kind " << row.GetCurrency() << (Game::Win80Ctrl::IsConditionMet(row) ? ", sold out" : "")
            << "\n";
    }
}

void PrintEntry(std::ostream& out, uint8_t entryId)
{
    uint8_t level = 0;
    uint16_t progress = 0, need = 0;
    const uint16_t value = Game::Win127Ctrl::GetEntryValue(entryId);
    if (!Game::Win127Ctrl::ComputeLevel(entryId, value, level, progress, need))
    {
        out << "collection entry " << int(entryId) << ": no such entry\n";
        return;
    }
    out << "collection entry " << int(entryId) << ": level " << int(level) << ", " << progress << " of " << need << " (value " << value
        << ")\n";
}

void PrintBag(std::ostream& out)
{
    const Game::ItemInfoList items = Game::GameUtil::FindItemsByKindRange(0, 255);
    out << "bag: " << items.size() << " entries\n";
    for (const ItemInfoRef& item : items)
        out << "  slot " << item->GetSlotId() << ": " << ItemName(item->GetItemId()) << " x" << int(item->GetStackCount()) << ", level "
            << int(item->GetUpgradeLevel()) << "\n";
}

bool StepCraft(int32_t recipeId, int32_t batches, std::ostream& out)
{
    Game::Win91Ctrl* craft = Game::Win91Ctrl::Instance();
    craft->LoadEntries();
    const Game::RecipeRow row = Game::ConfigTables::GetDualKeyRow(static_cast<uint16_t>(recipeId));
    out << "craft recipe " << recipeId << " x" << batches << " into " << ItemName(row.GetProductItemId())
        << (craft->CanCompose(static_cast<uint16_t>(recipeId)) ? "" : " (not enough materials)") << "\n";
    // Each batch takes the next free piece of every material.
    std::map<int32_t, std::vector<Game::ComposePick>> picks;
    for (int32_t m = 0; row.pairs && m < row.pairs->GetLength(); ++m)
    {
        const uint16_t itemId = (*row.pairs)[m].first;
        if (itemId == 0)
            continue;
        const Game::ItemInfoList candidates = craft->GetCandidateItems(itemId);
        for (int32_t b = 0; b < batches && !candidates.empty(); ++b)
        {
            const ItemInfoRef& piece = candidates[std::min<size_t>(static_cast<size_t>(b), candidates.size() - 1)];
            picks[b].push_back({static_cast<uint8_t>(m), itemId, piece->GetSlotId()});
        }
    }
    craft->SendCompose(Game::Win91Ctrl::kFeatureId, static_cast<uint16_t>(recipeId), static_cast<uint8_t>(batches), picks);
    return true;
}
} // namespace

ProbeDialogs& GetProbeDialogs()
{
    static ProbeDialogs dialogs;
    return dialogs;
}

int32_t ProbeEffects::Play(int32_t windowId, uint8_t kind, uint16_t id, bool slow, std::function<void(bool stopped)> finish)
{
    m_Note("effect " + std::to_string(id) + " (kind " + std::to_string(kind) + ") plays on window " + std::to_string(windowId) +
           (slow ? ", slowly" : ""));
    m_Playing.push_back({++m_Last, id, std::move(finish)});
    return m_Last;
}

void ProbeEffects::Stop(int32_t handle)
{
    for (auto it = m_Playing.begin(); it != m_Playing.end(); ++it)
        if (it->handle == handle)
        {
            Playing stopped = std::move(*it);
            m_Playing.erase(it);
            m_Note("effect " + std::to_string(stopped.id) + " stops");
            if (stopped.finish)
                stopped.finish(true);
            return;
        }
}

void ProbeEffects::Tick()
{
    std::vector<Playing> ending = std::exchange(m_Playing, {});
    for (Playing& p : ending)
    {
        m_Note("effect " + std::to_string(p.id) + " ends");
        if (p.finish)
            p.finish(false);
    }
}

bool RunClientStep(const std::vector<std::string>& words, std::ostream& out, std::string& error)
{
    if (words.empty())
    {
        error = "an empty step";
        return false;
    }
    const std::string& step = words[0];
    std::vector<int32_t> n;
    if (step == "open" && StepNumbers(words, 1, n, error))
    {
        Game::UIManager::Navigate(n[0], {});
        return true;
    }
    if (step == "shop" && StepNumbers(words, 2, n, error))
    {
        Game::Win80Ctrl* shop = Game::Win80Ctrl::Instance();
        shop->panelId = 1;
        shop->shopKind = n[0];
        shop->category = n[1];
        shop->RefreshGoodsList();
        PrintShop(out);
        return true;
    }
    if (step == "buy" && StepNumbers(words, 1, n, error))
    {
        Game::Win80Ctrl* shop = Game::Win80Ctrl::Instance();
        shop->selectedIndex = n[0];
        out << "buy goods " << shop->GetSelectedGoods().id << "\n";
        shop->TryBuySelected();
        return true;
    }
    if (step == "confirm")
    {
        ProbeDialogs& dialogs = GetProbeDialogs();
        if (words.size() > 1 && !StepNumbers(words, 1, n, error))
            return false;
        if (dialogs.layoutConfirm)
        {
            const int32_t amount = n.empty() ? 1 : n[0];
            out << "confirm with " << amount << "\n";
            std::exchange(dialogs.layoutConfirm, nullptr)(amount);
            return true;
        }
        if (dialogs.dialogButton)
        {
            out << "confirm\n";
            std::exchange(dialogs.dialogButton, nullptr)();
            return true;
        }
        error = "no box to confirm";
        return false;
    }
    if (step == "draw" && StepNumbers(words, 2, n, error))
    {
        out << "draw from pool " << n[0] << (n[1] == 1 ? ", ten times" : ", once") << "\n";
        Game::Win73Ctrl::Instance()->SendDraw(static_cast<uint8_t>(n[0]), static_cast<uint8_t>(n[1]));
        return true;
    }
    if (step == "collection" && StepNumbers(words, 1, n, error))
    {
        PrintEntry(out, static_cast<uint8_t>(n[0]));
        return true;
    }
    if (step == "feed" && StepNumbers(words, 3, n, error))
    {
        Game::Win127Ctrl* collection = Game::Win127Ctrl::Instance();
        collection->BuildMaterialList();
        bool found = false;
        for (int32_t i = 0; i < collection->MaterialCount(); ++i)
        {
            Game::Win127Material m = collection->GetMaterialAt(i);
            if (m.itemId != n[1] || found)
                continue;
            m.selected = static_cast<uint8_t>(std::min<int32_t>(n[2], m.owned));
            collection->SetMaterialAt(i, m);
            found = true;
        }
        out << "feed collection entry " << n[0] << " with " << n[2] << " of " << ItemName(static_cast<uint16_t>(n[1]))
            << (found ? "" : " (none in the bag)") << ", " << collection->SumSelectedPoints(static_cast<uint8_t>(n[0])) << " points\n";
        collection->SendFeed(static_cast<uint8_t>(n[0]));
        return true;
    }
    if (step == "craft" && StepNumbers(words, 2, n, error))
        return StepCraft(n[0], n[1], out);
    if (step == "enhance" && StepNumbers(words, 2, n, error))
    {
        Game::Win32Ctrl* enhance = Game::Win32Ctrl::Instance();
        enhance->OpenForItem(n[0], static_cast<uint16_t>(n[1]));
        const ItemInfoRef item = enhance->GetSelectedItem();
        out << "enhance slot " << item->GetSlotId() << ", " << ItemName(item->GetItemId()) << " at level " << int(item->GetUpgradeLevel())
            << ": " << enhance->GetCurrency3Cost() << " of kind 3\n";
        enhance->PressSingle();
        return true;
    }
    if (step == "bag")
    {
        PrintBag(out);
        return true;
    }
    if (error.empty())
        error = "unknown step \"" + step + "\"";
    return false;
}
} // namespace Tools
