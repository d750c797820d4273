// Window 777's sixteen-slot board: the board's rows (Win777Row: the label kind, the item and its
// amount) are dealt onto sixteen slots, every row once in the rows' order and the slots left by a
// roll that favours the common labels (kind 1 four times as often as the grand, kind 3 twice as
// often). Opening the window
// (3,17) tells the board (3,20), dealing one when the player has none; a new board (3,18) deals
// again; a draw (3,19) pays the rules' "board/drawPrice" in the purse of "board/drawKind" and gives
// the item of a slot not drawn yet, by a roll; once all sixteen are drawn a new board is dealt.

#include "Tools/TestGameServer/Game/GameServices.h"
#include "Tools/TestGameServer/Game/PlayFeatures.h"
#include "Tools/TestGameServer/Game/Trade.h"

namespace Tools::Game
{
// A namespace of the file's own: the library is built in batches of files.
namespace BoardRules
{
constexpr size_t kSlots = 16;
// (3,17), (3,18), (3,19): 1 done; 2 the draw cannot be paid; 3 a request that is not one; 4 the
// bag has no room for the slot's item.
constexpr uint8_t kDone = 1;
constexpr uint8_t kShort = 2;
constexpr uint8_t kBadRequest = 3;
constexpr uint8_t kBagFull = 4;
constexpr uint8_t kRewardReason = 3;

struct Row
{
    uint8_t id = 0;
    int64_t label = 0;
};

std::vector<Row> RowsOf(const GameContent& content)
{
    std::vector<Row> rows;
    for (const Json& row : content.Rows("Win777Row"))
    {
        const int64_t id = GameContent::Int(row, "id");
        if (id > 0 && id < 256 && GameContent::Int(row, "value2") != 0)
            rows.push_back({static_cast<uint8_t>(id), GameContent::Int(row, "value1")});
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.id < b.id; });
    return rows;
}

Bytes Board(Request& r) { return GetBytes(r, "board.slots").value_or(Bytes{}); }

Bytes Deal(Request& r)
{
    const std::vector<Row> rows = RowsOf(r.Content());
    Bytes board(kSlots, 0);
    if (rows.empty())
        return board;
    const auto weight = [](const Row& row) { return row.label >= 1 && row.label <= 3 ? 5 - row.label : int64_t{1}; };
    int64_t weights = 0;
    for (const Row& row : rows)
        weights += weight(row);
    int64_t deals = GetNumber(r, "board.deals").value_or(0) + 1;
    SetNumber(r, "board.deals", deals);
    for (size_t i = 0; i < kSlots; ++i)
    {
        if (i < rows.size())
        {
            board[i] = rows[i].id;
            continue;
        }
        int64_t pick = Roll(r, "board.deal", deals * 100 + static_cast<int64_t>(i), weights);
        for (const Row& row : rows)
        {
            pick -= weight(row);
            if (pick < 0)
            {
                board[i] = row.id;
                break;
            }
        }
    }
    SetBytes(r, "board.slots", board);
    SetBytes(r, "board.drawn", Bytes(kSlots, 0));
    return board;
}

void TellBoard(Request& r, const Bytes& board) { r.Send(3, 20, ByteWriter().Raw(board)); }

// (3,17), no payload: the board as it stands.
bool OnInfo(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(kBadRequest)))
        return true;
    Bytes board = Board(r);
    if (board.size() != kSlots || board[0] == 0)
        board = Deal(r);
    r.Send(3, 17, ByteWriter().U8(kDone));
    TellBoard(r, board);
    return true;
}

// (3,18), no payload: a new board.
bool OnNewBoard(Request& r)
{
    if (BadRequest(r, ByteWriter().U8(kBadRequest)))
        return true;
    const Bytes board = Deal(r);
    r.Send(3, 18, ByteWriter().U8(kDone));
    TellBoard(r, board);
    return true;
}

// (3,19): u8 1: a draw.
bool OnDraw(Request& r)
{
    const uint8_t one = r.In().U8();
    Bytes board = Board(r);
    Bytes drawn = GetBytes(r, "board.drawn").value_or(Bytes(kSlots, 0));
    if (BadRequest(r, ByteWriter().U8(kBadRequest), one != 1 || board.size() != kSlots || board[0] == 0 || drawn.size() != kSlots,
                   "the board's draw is refused: no board, or not a draw"))
        return true;
    const int kind = static_cast<int>(RuleIn(r.Content(), "board/drawKind", Kind::kGold, 1, 255));
    if (!Spend(r, kind, RuleIn(r.Content(), "board/drawPrice", 0, 0, kMaxAmount)))
        return BadRequest(r, ByteWriter().U8(kShort), true, "the board's draw is refused: its price cannot be paid");
    std::vector<size_t> open;
    for (size_t i = 0; i < kSlots; ++i)
        if (drawn[i] == 0 && board[i] != 0)
            open.push_back(i);
    const int64_t draws = GetNumber(r, "board.draws").value_or(0) + 1;
    SetNumber(r, "board.draws", draws);
    const size_t index = open.empty() ? 0 : open[static_cast<size_t>(Roll(r, "board.draw", draws, static_cast<int64_t>(open.size())))];
    const Json* row = r.Content().Row("Win777Row", board[index]);
    const Rewards rewards = {{static_cast<uint16_t>(row ? GameContent::Int(*row, "value2") : 0),
                              static_cast<uint32_t>(row ? GameContent::Int(*row, "value3") : 0)}};
    TellRewards(r, kRewardReason, rewards);
    if (!row || !Give(r, rewards))
        return BadRequest(r, ByteWriter().U8(kBagFull), true, "the board's slot does not fit the bag");
    drawn[index] = 1;
    SetBytes(r, "board.drawn", drawn);
    r.Send(3, 19, ByteWriter().U8(kDone).U8(static_cast<uint8_t>(index)).Raw(board));
    // The last slot drawn: the next board comes at once.
    if (open.size() <= 1)
        TellBoard(r, Deal(r));
    return true;
}
} // namespace BoardRules

void RegisterBoard(GameRules& rules)
{
    rules.On(3, 17, PlayerRequest(BoardRules::OnInfo));
    rules.On(3, 18, PlayerRequest(BoardRules::OnNewBoard));
    rules.On(3, 19, PlayerRequest(BoardRules::OnDraw));
}
} // namespace Tools::Game
