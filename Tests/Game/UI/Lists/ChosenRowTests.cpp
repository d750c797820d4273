// The choice of a row by what it is, which the windows' actions read.
#include "Game/UI/Lists/ChosenRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Game::ChosenRow;

namespace
{
struct Letter
{
    uint32_t id;
    std::string subject;
};
uint32_t IdOf(const Letter& l) { return l.id; }
} // namespace

TEST(ChosenRowTest, TheChoiceFollowsItsRowThroughARefillAndGoesWithIt)
{
    std::vector<Letter> rows = {{7, "a"}, {9, "b"}, {4, "c"}};
    ChosenRow<uint32_t> chosen;
    EXPECT_FALSE(chosen.Any());
    EXPECT_EQ(chosen.IndexIn(rows, &IdOf), -1);
    ASSERT_TRUE(chosen.ChooseAt(rows, 1, &IdOf));
    EXPECT_TRUE(chosen.IsChosen(9));
    EXPECT_FALSE(chosen.IsChosen(7));
    // Another row in its place: the choice stays on its letter, wherever it now stands.
    rows = {{4, "c"}, {1, "new"}, {7, "a"}, {9, "b"}};
    EXPECT_EQ(chosen.Follow(rows, &IdOf), 3);
    EXPECT_EQ(rows[static_cast<size_t>(chosen.IndexIn(rows, &IdOf))].subject, "b");
    // Gone: nothing chosen, never the row that took its place.
    rows.erase(rows.begin() + 3);
    EXPECT_EQ(chosen.Follow(rows, &IdOf), -1);
    EXPECT_FALSE(chosen.Any());
    EXPECT_EQ(chosen.KeyOr(0), 0u);
    // An index outside the rows chooses nothing.
    chosen.Choose(4);
    EXPECT_FALSE(chosen.ChooseAt(rows, 3, &IdOf));
    EXPECT_FALSE(chosen.ChooseAt(rows, -1, &IdOf));
    EXPECT_FALSE(chosen.Any());
}
