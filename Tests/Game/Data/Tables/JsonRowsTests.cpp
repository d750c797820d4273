#include "Game/Data/Rows/RoleRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/Data/Tables/JsonRows.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/ThrownClass.h"

#include <gtest/gtest.h>

#include <string>

using namespace Game;
using System::Array;
using System::Ref;

namespace
{
template<class R>
Ref<Array<R>> ParseText(const std::string& text)
{
    return JsonRows::Parse<R>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

} // namespace

TEST(JsonRows, RowsByFieldName)
{
    auto rows = ParseText<ServerRow>(
        R"([{"id": 7, "state": 1, "name": "Luoyang", "host": "127.0.0.1", "extra": [1, 2]}, {"host": "h", "id": 65535}])");
    ASSERT_EQ(rows->GetLength(), 2);
    EXPECT_EQ(rows->Data()[0].id, 7);
    EXPECT_EQ(rows->Data()[0].name->ToUtf8(), "Luoyang");
    EXPECT_EQ(rows->Data()[1].id, 65535);
    EXPECT_EQ(rows->Data()[1].name->Length(), 0); // not named: its initial state
    EXPECT_EQ(ParseText<ServerRow>("[]")->GetLength(), 0);
    EXPECT_EQ(ParseText<ServerRow>("null").Get(), nullptr);
}

TEST(JsonRows, NestedRecordsAndFixedArrays)
{
    auto rows = ParseText<EffectSetRow>(R"([{"id": 3, "entries": [{"op": 13, "attr": 2, "base": 10, "perLevel": 5}]}])");
    ASSERT_EQ(rows->GetLength(), 1);
    EXPECT_EQ(rows->Data()[0].entries->GetLength(), 4); // completed to the fixed size
    EXPECT_EQ(rows->Data()[0].entries->Data()[0].perLevel, 5);
    EXPECT_EQ(rows->Data()[0].entries->Data()[3].op, 0);
}

TEST(JsonRows, DamageIsRefusedWithTheReadersErrors)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"[{\"id\": 70000}]", "OverflowException"},
        {"[{\"id\": -1}]", "OverflowException"},
        {"[{\"id\": \"7\"}]", "FormatException"},
        {"[{\"id\": 1.5}]", "FormatException"},
        {"[{\"name\": 5}]", "FormatException"},
        {"[7]", "FormatException"},
        {"{\"id\": 1}", "FormatException"},
        {"[{\"id\": 1}", "FormatException"},
        {"", "FormatException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ManagedTest::ThrownClass([&] { ParseText<ServerRow>(c.text); }), c.error) << c.text;
    EXPECT_EQ(ManagedTest::ThrownClass([] { ParseText<EffectSetRow>(R"([{"entries": [{}, {}, {}, {}, {}]}])"); }), "ArgumentException");
}

TEST(JsonRows, TextDecoding)
{
    // A byte-order mark is skipped; an invalid sequence becomes the replacement character.
    const std::string text = "\xEF\xBB\xBF[{\"name\": \"a\xFF" "b\"}]";
    auto rows = ParseText<ServerRow>(text);
    EXPECT_EQ(rows->Data()[0].name->View(), std::u16string_view(u"a\uFFFDb"));
    const uint8_t utf16[] = {0xFF, 0xFE, '[', 0, ']', 0};
    EXPECT_EQ(JsonRows::Parse<ServerRow>(utf16, sizeof utf16)->GetLength(), 0);
}
