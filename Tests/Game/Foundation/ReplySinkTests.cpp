// The reply sink and the text of recorded arguments.

#include "Game/Data/Rows/EffectRows.h"
#include "Game/Foundation/ReplyArgs.h"
#include "Game/MainScreen/Mod6Sub6Ctrl.h"
#include "Game/Records/PlayerStateRecords.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
class ReplySinkTest : public ::testing::Test
{
protected:
    void SetUp() override { ReplySink::ResetSeams(); }
    void TearDown() override { ReplySink::ResetSeams(); }
};

TEST_F(ReplySinkTest, ArgumentsReadAsText)
{
    System::Ref<System::Array<uint16_t>> values = System::Array<uint16_t>::New(3);
    (*values)[0] = 7;
    (*values)[2] = 65535;
    FormationRecord formation = NewRecord<FormationRecord>();
    formation.Value = -1;
    (*formation.Slots)[1].RoleIndex = 255;
    // A fixed text keeps its zero fill; the fill is not part of the text shown.
    const char16_t padded[] = {u'Z', u'h', u'"', u'o', 0, 0};
    System::Ref<System::String> text = System::String::New(std::u16string_view(padded, 6));

    RecordCall("Ctrl", "Op", uint8_t(200), int8_t(-3), true, System::Boolean(false), 0.5f, -2.25, text,
               std::string("a\nb"), values, formation, std::vector<int32_t>{1, -2}, System::DateTime::FromOADate(45000.25),
               System::Ref<System::String>());
    ASSERT_EQ(ReplySink::Calls().size(), 1u);
    EXPECT_EQ(ReplySink::Lines()[0],
              "Ctrl.Op(200, -3, true, false, 0.5, -2.25, \"Zh\\\"o\", \"a\\x0ab\", [7, 0, 65535], "
              "{-1, [{0, 0}, {255, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}]}, [1, -2], date(45000.25), null)");
}

TEST_F(ReplySinkTest, CallsAreTakenFilteredAndReset)
{
    RecordCall("A", "One", 1);
    RecordCall("B", "Two");
    RecordCall("A", "Three", 3);
    EXPECT_EQ(ReplySink::LinesOf("A"), (std::vector<std::string>{"A.One(1)", "A.Three(3)"}));
    EXPECT_EQ(ReplySink::LinesOf("A", "Three"), (std::vector<std::string>{"A.Three(3)"}));
    std::vector<ReplyCall> taken = ReplySink::Take();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[1], (ReplyCall{"B", "Two", {}}));
    EXPECT_TRUE(ReplySink::Calls().empty());

    // A seam's instance is forgotten by the reset.
    Mod6Sub6Ctrl::Instance();
    RecordCall("A", "Four");
    ReplySink::ResetSeams();
    EXPECT_TRUE(ReplySink::Calls().empty());
    EXPECT_FALSE(Mod6Sub6Ctrl::HasInstance());
}

TEST_F(ReplySinkTest, RecordsAndRowsAreShownFieldByField)
{
    EffectDisplayRow row = NewRecord<EffectDisplayRow>();
    RecordCall("Sounds", "PlayRowVoice", row);
    ASSERT_EQ(ReplySink::Calls().size(), 1u);
    EXPECT_EQ(ReplySink::Calls()[0].operation, "PlayRowVoice");
    EXPECT_EQ(ReplySink::Calls()[0].args.size(), 1u);
    EXPECT_EQ(ReplySink::Calls()[0].args[0].front(), '{');
}

TEST_F(ReplySinkTest, AFullSinkDropsItsOldestHalf)
{
    for (size_t i = 0; i < ReplySink::kMaxCalls; ++i)
        ReplySink::Record("C", "Op");
    RecordCall("C", "Last", 1);
    EXPECT_EQ(ReplySink::Calls().size(), ReplySink::kMaxCalls / 2 + 1);
    EXPECT_EQ(ReplySink::Calls().back().ToString(), "C.Last(1)");
}
} // namespace
} // namespace Game
