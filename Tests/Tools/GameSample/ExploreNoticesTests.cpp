// The explorer's check of the notices in front, failing on a planted fault (a tip over a battle's
// Confirm) and passing a tip that stands clear of the controls.

#include "Tools/GameSample/explorer/ExploreNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

DrawnPart NoticeCasePart(const char* name, double left, double top, double right, double bottom)
{
    DrawnPart p;
    p.name = name;
    p.left = left, p.top = top, p.right = right, p.bottom = bottom;
    p.control = true;
    return p;
}

TEST(ExploreNotices, ATipOverAControlOfAWindowThatTakesTapsFails)
{
    const DrawnPart confirm = NoticeCasePart("34/ConfirmButton", 450, 620, 550, 660);
    struct Case
    {
        const char* what;
        DrawnPart tip;
        bool fails;
    };
    const Case cases[] = {
        {"the planted fault: the battle's end over Confirm", NoticeCasePart("The battle ends here.", 300, 600, 700, 640), true},
        {"clear above it", NoticeCasePart("The battle ends here.", 300, 560, 700, 600), false},
        {"an edge's pixel or two", NoticeCasePart("The battle ends here.", 300, 582, 700, 621), false},
        {"beside it", NoticeCasePart("The battle ends here.", 560, 620, 900, 660), false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = NoticeOverControl({c.tip}, {NoticeCasePart("2/Chat", 0, 0, 50, 50), confirm});
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
        if (c.fails)
        {
            EXPECT_EQ(fault, "a notice over a control: the tip \"The battle ends here.\" stands over 34/ConfirmButton, a control of a window that takes taps");
        }
    }
}
} // namespace
