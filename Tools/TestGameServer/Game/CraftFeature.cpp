// Window 91's crafting (3,26): a recipe of the recipe table (Win91Row of feature byte 91) turns its
// materials (up to four item ids with their counts; a currency is paid from its purse) and its cost
// (value11, in coins) into its product (value5), once for each batch the request asks. Gear and the
// kind-151 pieces are the pieces the request picks by their bag slots (one per batch), the other
// materials are taken from their stacks. Each batch succeeds by the recipe's rate (value10, in
// percent; above 100 counts as 100): a failed batch uses its materials and makes nothing, and a
// request whose batches all fail is answered "the crafting failed" (2).
//
// Window 133's evolve is the same request of feature 133, a recipe of that feature (its first
// material the piece evolved, picked by its slot) in one batch, which always succeeds: the piece
// becomes the recipe's product.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

#include <algorithm>
#include <set>

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace CraftRules
{
constexpr uint8_t kFeature = 91;
constexpr uint8_t kEvolveFeature = 133;
// (3,26) results: 1 done; 2 the crafting failed; 3-20 the texts 320565 + code: 3 a recipe that
// cannot be crafted (a request that is not one), 4 materials short, 5 coins short, 6 the bag full.
constexpr uint8_t kDone = 1;
constexpr uint8_t kFailed = 2;
constexpr uint8_t kBadRequest = 3;
constexpr uint8_t kNoMaterials = 4;
constexpr uint8_t kNoCoins = 5;
constexpr uint8_t kBagFull = 6;
constexpr int64_t kMostBatches = 99;

struct Material
{
    uint16_t item = 0;
    int64_t count = 0;
    bool picked = false; // a piece chosen by its slot
};

bool Picked(const GameContent& content, uint16_t item) { return content.Row("ItemRow", item) && !Stacks(content, item); }

uint8_t Refused(Request& r, uint8_t code, const std::string& why)
{
    r.Note("the crafting is refused: " + why);
    r.Refuse(3, 26, ByteWriter().U8(code));
    return code;
}

bool OnCraft(Request& r)
{
    const uint8_t feature = r.In().U8();
    if (feature != kFeature && feature != kEvolveFeature)
        return false;
    const bool evolve = feature == kEvolveFeature;
    const uint16_t recipe = r.In().U16();
    const uint8_t batches = r.In().U8();
    const Json* row = r.Content().Row("Win91Row", recipe);
    if (!row || GameContent::Int(*row, "value2") != feature || batches == 0 || batches > (evolve ? 1 : kMostBatches))
    {
        Refused(r, kBadRequest, "no such recipe, or no batch");
        return true;
    }
    std::vector<Material> materials;
    if (row->contains("pairs") && (*row)["pairs"].is_array())
        for (const Json& pair : (*row)["pairs"])
        {
            const int64_t item = GameContent::Int(pair, "first");
            const int64_t count = GameContent::Int(pair, "second");
            if (item > 0 && item <= 65535 && count > 0)
                materials.push_back({static_cast<uint16_t>(item), count, Picked(r.Content(), static_cast<uint16_t>(item))});
        }
    const size_t pickedMaterials = static_cast<size_t>(std::count_if(materials.begin(), materials.end(), [](const Material& m) { return m.picked; }));
    // The picks: u8 count a batch, then each batch's (u8 material index, u16 item, u16 slot).
    std::map<size_t, std::vector<int>> slotsOf; // material index -> picked slots
    std::set<int> pickedSlots;
    bool goodPicks = true;
    if (pickedMaterials > 0)
    {
        const uint8_t perBatch = r.In().U8();
        goodPicks = perBatch == pickedMaterials;
        for (size_t i = 0; goodPicks && i < size_t{batches} * perBatch; ++i)
        {
            const uint8_t index = r.In().U8();
            const uint16_t item = r.In().U16();
            const uint16_t slot = r.In().U16();
            goodPicks = index < materials.size() && materials[index].picked && materials[index].item == item &&
                        pickedSlots.insert(slot).second;
            if (goodPicks)
                slotsOf[index].push_back(slot);
        }
    }
    if (!r.In().End() || !goodPicks)
    {
        Refused(r, kBadRequest, "the request's picks are not the recipe's");
        return true;
    }
    // Every picked piece is in its slot, unworn.
    const std::map<int, ItemRecord> bag = BagSlots(r);
    for (const auto& [index, slots] : slotsOf)
        for (int slot : slots)
        {
            const auto it = bag.find(slot);
            if (it == bag.end() || it->second.itemId != materials[index].item || it->second.holder != 255)
            {
                Refused(r, kNoMaterials, "a picked piece is not in the bag");
                return true;
            }
        }
    for (size_t index = 0; index < materials.size(); ++index)
    {
        const Material& m = materials[index];
        const int64_t need = m.count * batches;
        bool paid = false;
        if (IsCurrency(r.Content(), m.item))
            paid = Spend(r, m.item, need);
        else if (!m.picked)
            paid = TakeItem(r, m.item, need);
        else
        {
            // The picked pieces first, then the rest of a count above one from any piece.
            for (int slot : slotsOf[index])
                ClearSlot(r, slot, true);
            paid = need == static_cast<int64_t>(slotsOf[index].size()) || TakeItem(r, m.item, need - static_cast<int64_t>(slotsOf[index].size()));
        }
        if (!paid)
        {
            Refused(r, kNoMaterials, "materials short");
            return true;
        }
    }
    if (!Spend(r, Kind::kCoins, GameContent::Int(*row, "value11") * batches))
    {
        Refused(r, kNoCoins, "coins short");
        return true;
    }
    const int64_t rate = evolve ? 100 : std::clamp<int64_t>(GameContent::Int(*row, "value10"), 0, 100);
    int64_t made = 0;
    int64_t rolls = GetNumber(r, "craft.rolls").value_or(0);
    for (uint8_t b = 0; b < batches; ++b)
        if (Roll(r, "craft", ++rolls, 100) < rate)
            ++made;
    SetNumber(r, "craft.rolls", rolls);
    const int64_t product = GameContent::Int(*row, "value5");
    if (made > 0 && (product <= 0 || product > 65535 || !PutItem(r, static_cast<uint16_t>(product), made)))
    {
        Refused(r, kBagFull, "the product does not fit the bag");
        return true;
    }
    r.Send(3, 26, ByteWriter().U8(made > 0 ? kDone : kFailed));
    return true;
}
} // namespace CraftRules

void RegisterCraft(GameRules& rules) { rules.On(3, 26, PlayerRequest(CraftRules::OnCraft)); }
} // namespace Tools::Game
