// The texts a player types, from any bytes, through the code that takes them: a chat line sent on
// each channel (the blank, forbidden-word, repeat, emoticon and length checks, then the line as the
// chat shows it), a name checked as the role and group windows check it, the blocked words masked
// out of a text, and window 74's name search and sale price typed into its fields and submitted.
// The input is a run of records: a field byte (its low seven bits modulo 5 pick the field, divided
// by 5 the chat's channel; bit 7 reads the text as UTF-16 units instead of UTF-8), a length byte
// and that many bytes of text. After each:
// no exception, a name accepted holds no refused character and is shorter than eight units and no
// reserved word, a masked text holds no blocked word, and a sale price is taken only from a whole
// number of at most 32 bits, raised to the lowest price of 10.

#include "Game/Bag/Inventory.h"
#include "Game/Bag/Win74Ctrl.h"
#include "Game/Chat/ChatCtrl.h"
#include "Game/Chat/ChatServices.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/ItemRows.h"
#include "Game/Data/Rows/ListRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameText.h"
#include "Platform/Managed/List.h"
#include "Runtime/Utilities/PlatformSettings.h"
#include "Tests/Fuzz/Game/FuzzChatPlayer.h"
#include "Tests/Fuzz/Game/FuzzGameUi.h"
#include "Tests/Fuzz/TextRecords.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameUi/BagWindowWidgets.h"
#include "Tests/Support/MemorySettingsStore.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace
{
using namespace Game;
using System::Ref;
using System::String;

// The words the checks know: reserved names (one of them allowed in chat) and blocked words, one
// of them longer than its four-star mask.
constexpr const char* kReserved[] = {"Admin", "GM", "System"};
constexpr const char* kBlocked[] = {"bad", "worse", "dreadful"};
// Item names the market's search looks through, one kind each of the weapons and the others.
constexpr uint16_t kItems[][2] = {{101, 101}, {102, 160}, {103, 194}};
constexpr const char* kItemNames[] = {"Green Dragon Blade", "Healing Potion", "Jade Seal"};

void Expect(bool ok, const char* what, const std::u16string_view text)
{
    if (ok)
        return;
    std::fprintf(stderr, "TypedTextFuzzer: %s (%s)\n", what, System::Utf16ToUtf8(text).c_str());
    std::abort();
}

void FillTables()
{
    Ref<System::Array<BannedWordRow>> reserved = System::Array<BannedWordRow>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        BannedWordRow row = NewRecord<BannedWordRow>();
        row.word = String::New(kReserved[i]);
        row.exempt = i == 1 ? 1 : 0;
        reserved->Data()[i] = row;
    }
    GameText::SetReservedWords(reserved);
    for (const char* word : kBlocked)
        GameText::GetBlockedWords()->Add(String::New(word));
    ConfigTables::SetTextTable(ConfigTables::TextTable::New());
    Ref<System::Array<ItemRow>> rows = System::Array<ItemRow>::New(3);
    for (int32_t i = 0; i < 3; ++i)
    {
        ItemRow row = NewRecord<ItemRow>();
        row.id = kItems[i][0];
        row.kind = static_cast<uint8_t>(kItems[i][1]);
        row.quality = 1;
        row.quantity = 1;
        row.nameTextId = static_cast<uint32_t>(900000 + i);
        rows->Data()[i] = row;
        ConfigTables::GetTextTable()->Remove(900000 + i);
        ConfigTables::GetTextTable()->Add(900000 + i, String::New(kItemNames[i]));
    }
    ConfigTables::FillItemRows(rows);
}

struct Market
{
    Ref<ZorvoEngine::GameObject> canvas;
    Ref<Win74Window> window;
    int32_t mode = -1;
};

Market& TheMarket()
{
    static Market market = [] {
        Market m;
        m.canvas = UITest::MakeCanvas("TypedTextCanvas");
        m.window = BagWindowWidgets::MakeMarketWindow(m.canvas);
        m.window->Setup();
        return m;
    }();
    return market;
}

void ShowMarket(int32_t mode)
{
    Market& m = TheMarket();
    if (m.mode == mode)
        return;
    m.mode = mode;
    Win74Ctrl::Instance()->mode = mode;
    m.window->ShowWithParams(System::Array<int32_t>::From({mode}));
}

// The whole number the price field holds (spaces, tabs, line breaks and no-break spaces around it
// and a sign allowed) when it fits in 32 bits, else -1.
int64_t WholeNumber(std::u16string_view text)
{
    auto space = [](char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r') || c == 0xA0; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text[0] == u'+' || text[0] == u'-'))
    {
        negative = text[0] == u'-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return -1;
    int64_t value = 0;
    for (char16_t c : text)
    {
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        if (value > int64_t(UINT32_MAX))
            return -1;
    }
    return negative && value != 0 ? -1 : value;
}

void SendChatLine(uint8_t field, const Ref<String>& text)
{
    static constexpr int32_t kChannels[] = {0, 1, 2, 3, 4, 5, ChatCtrl::kCombinedTab};
    ChatCtrl* chat = ChatCtrl::Instance();
    const int32_t channel = kChannels[((field & 0x7F) / 5) % 7];
    chat->SendText(channel, channel == 5 ? 20002u : 0u, text, channel == 5 ? String::New("Sun") : String::Empty());
    chat->ExpandEmoticons(text);
    chat->NormaliseEmoticons(text);
}

void Name(const Ref<String>& text)
{
    const std::u16string_view v = text->View();
    if (!GameText::ValidateName(text))
        return;
    Expect(!GameText::FailsNamePattern(text), "a refused character in an accepted name", v);
    Expect(v.size() < 8, "an accepted name of eight units or more", v);
    for (const char* word : kReserved)
        Expect(text->ToUtf8() != word, "a reserved word accepted as a name", v);
}

void Masked(const Ref<String>& text)
{
    const Ref<String> masked = GameText::MaskBlockedWords(text);
    Expect(masked.Get() != nullptr, "no masked text", text->View());
    for (const char* word : kBlocked)
        Expect(masked->ToUtf8().find(word) == std::string::npos, "a blocked word left in the masked text", masked->View());
}

void Price(const Ref<String>& text)
{
    ShowMarket(1);
    Win74Ctrl* ctrl = Win74Ctrl::Instance();
    Market& m = TheMarket();
    // An item to sell, picked: the price is read only for an item the person chose.
    ItemRecord record = PlayerData::DefaultEquipRecord();
    record.itemId = static_cast<uint16_t>(kItems[0][0]);
    record.quantity = 1;
    ctrl->SetBagItems({std::make_shared<ItemInfo>(ItemInfo::FromRecord(record, 1))});
    ctrl->ChooseBagItem(0);
    ctrl->price = 0;
    // Sell reads the price only from the open price box (with it closed it opens the box).
    m.window->ShowPricePanel(true);
    m.window->SetPriceText(text);
    const Ref<String> typed = m.window->GetPriceText();
    BagWindowWidgets::Click(m.window->sellButton);
    const int64_t value = WholeNumber(typed->View());
    const uint32_t expected = value < 0 ? 0u : value < 10 ? 10u : static_cast<uint32_t>(value);
    Expect(ctrl->price == expected, "the sale price taken from the price field", typed->View());
    if (value >= 0 && value < 10)
        Expect(m.window->GetPriceText()->ToUtf8() == "10", "a price under 10 not raised in its field", typed->View());
}

void Search(const Ref<String>& text)
{
    ShowMarket(0);
    Market& m = TheMarket();
    m.window->SetSearchText(text);
    BagWindowWidgets::Click(m.window->searchButton);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemorySettingsStore* prefs = [] {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        SetGameUi(new FuzzGameUi());
        MemorySettingsStore* store = FuzzChatPlayer::UseMemoryPreferences();
        FillTables();
        Game::Inventory::Install(std::make_shared<Bag::Inventory>());
        return store;
    }();

    // A fresh chat and player for each input; the market window is kept.
    FuzzChatPlayer::Fresh(*prefs);

    for (size_t at = 0; at + 2 <= size;)
    {
        const uint8_t field = data[at++];
        const Ref<String> text = TextRecords::TakeText(field & 0x80, data, size, at);
        try
        {
            switch ((field & 0x7F) % 5)
            {
            case 0: SendChatLine(field, text); break;
            case 1: Name(text); break;
            case 2: Masked(text); break;
            case 3: Price(text); break;
            default: Search(text); break;
            }
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "TypedTextFuzzer: field %d threw: %s\n", (field & 0x7F) % 5, e.what());
            std::abort();
        }
        ReplySink::Take();
    }
    return 0;
}

#ifdef TYPED_TEXT_SEEDS
// The seed writer: every text the game sample's walks type, into each field (the chat on each
// channel, as UTF-8 and as UTF-16 units), one record a seed, and all of them in one run.
#include "Tests/Fuzz/WalkTextSeeds.h"

#include <vector>

using TextRecords::PutText;

int main(int argc, char** argv)
{
    std::vector<std::string> texts;
    if (const int status = WalkTextSeeds::TypedTexts(argc, argv, texts))
        return status;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    std::vector<uint8_t> all;
    for (size_t n = 0; n < texts.size(); ++n)
    {
        const std::string& text = texts[n];
        for (uint8_t field = 0; field < 5; ++field)
        {
            std::vector<uint8_t> one;
            PutText(one, field, text);
            seeds.push_back({"field" + std::to_string(field) + "-" + std::to_string(n), one});
            PutText(all, field, text);
        }
        // The chat line on every channel, the second time as UTF-16 units.
        std::vector<uint8_t> channels;
        for (uint8_t channel = 0; channel < 7; ++channel)
            PutText(channels, static_cast<uint8_t>(channel * 5 | (channel % 2 ? 0x80 : 0)), text);
        seeds.push_back({"channels-" + std::to_string(n), channels});
    }
    seeds.push_back({"all", all});
    for (const auto& [name, seed] : seeds)
        if (!SeedFiles::Write(argv[1], name, seed))
            return 1;
    return 0;
}
#endif
