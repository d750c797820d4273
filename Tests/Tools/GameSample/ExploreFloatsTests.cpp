// The explorer's checks of what the interface leaves in sight, failing on planted faults (a "Critical"
// rising under the chat's button; the world map's panel of generals, tapped open or come up by itself,
// over a place's name; the home map's pass guard and a standing player's title under the main
// window's buttons) and passing what stays clear or only walks past.

#include "Tools/GameSample/explorer/ExploreFloats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace GameExplore;

DrawnPart FloatCasePart(const char* name, double left, double top, double right, double bottom)
{
    DrawnPart p;
    p.name = name;
    p.left = left, p.top = top, p.right = right, p.bottom = bottom;
    return p;
}

TEST(ExploreFloats, AFloatingTextUnderAControlInFrontOfTheBattleFails)
{
    const std::vector<DrawnPart> interface = {FloatCasePart("3/ChatButton", 630, 0, 790, 45), FloatCasePart("3/ChatLine", 620, 80, 1010, 112)};
    struct Case
    {
        const char* what;
        DrawnPart text;
        bool fails;
    };
    const Case cases[] = {
        {"the planted fault: a critical hit under the chat's button", FloatCasePart("Critical 273", 640, 30, 800, 90), true},
        {"under the chat's line", FloatCasePart("Critical 170", 640, 90, 800, 130), true},
        {"clear below the line", FloatCasePart("Critical 170", 640, 118, 800, 160), false},
        {"an edge's pixel or two", FloatCasePart("Critical 170", 640, 111, 800, 150), false},
        {"beside them", FloatCasePart("Critical 170", 200, 30, 360, 90), false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = FloatUnderInterface({c.text}, interface);
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
    }
    EXPECT_EQ(FloatUnderInterface({cases[0].text}, interface),
              "a floating text under the interface: \"Critical 273\" goes under 3/ChatButton, a control of a window in front of the battle");
}

TEST(ExploreFloats, AMapLabelUnderOneOfTheMapsPanelsFails)
{
    const std::vector<DrawnPart> labels = {FloatCasePart("41/Name (\"Hulao Pass\")", 594, 272, 685, 290),
                                           FloatCasePart("41/Point2", 612, 214, 668, 270),
                                           FloatCasePart("41/Name (\"Chang'an\")", 794, 561, 870, 579)};
    struct Case
    {
        const char* what;
        std::vector<DrawnPart> panels;
        bool fails;
    };
    const Case cases[] = {
        {"the planted fault: the generals' panel come up by itself over Hulao Pass",
         {FloatCasePart("41/PanelB", 651, 272, 971, 485)}, true},
        {"the other panel over a place's picture", {FloatCasePart("41/PanelA", 400, 200, 640, 300)}, true},
        {"clear of every label", {FloatCasePart("41/PanelB", 480, 295, 800, 508)}, false},
        {"touching a name by an edge's pixel", {FloatCasePart("41/PanelB", 400, 289, 700, 500)}, false},
        {"no panel shown", {}, false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = MapLabelUnderPanel(labels, c.panels);
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
    }
    EXPECT_EQ(MapLabelUnderPanel(labels, cases[0].panels),
              "a map label under a panel: 41/Name (\"Hulao Pass\") lies under 41/PanelB, which hides it");
}

TEST(ExploreFloats, AHomeMapFigureOrHeadLabelUnderAMainWindowControlFails)
{
    // The main window's bottom row and its mail button, and the chat's line beside it.
    const std::vector<DrawnPart> controls = {FloatCasePart("2/BtnRole", 420, 700, 500, 780), FloatCasePart("2/BtnMail", 1180, 300, 1260, 370),
                                             FloatCasePart("3/ChatLine", 0, 760, 400, 800)};
    struct Case
    {
        const char* what;
        HomeFigurePart part;
        bool fails;
    };
    const Case cases[] = {
        {"the planted fault: the pass guard's figure under the bottom row", {FloatCasePart("the figure of Pass guard", 430, 640, 490, 730), true}, true},
        {"the planted fault: a standing player's title under the mail button",
         {FloatCasePart("Guan's title (\"Sworn brother\")", 1150, 330, 1240, 350), true}, true},
        {"a bubble under the chat's line", {FloatCasePart("Zhang's bubble (\"Well met\")", 100, 740, 300, 790), true}, true},
        {"clear above the row", {FloatCasePart("the figure of Pass guard", 430, 600, 490, 690), true}, false},
        {"touching the row by an edge's pixel", {FloatCasePart("the figure of Pass guard", 430, 611, 490, 701), true}, false},
        {"beside the mail button by an edge", {FloatCasePart("Guan's name (\"Guan\")", 1100, 300, 1181, 320), true}, false},
        {"walking past under the row", {FloatCasePart("the figure of Qiao", 430, 640, 490, 730), false}, false},
    };
    for (const Case& c : cases)
    {
        const std::string fault = HomeFigureUnderInterface({c.part}, controls);
        EXPECT_EQ(!fault.empty(), c.fails) << c.what << ": " << fault;
    }
    EXPECT_EQ(HomeFigureUnderInterface({cases[0].part}, controls),
              "a map figure under the interface: the figure of Pass guard stands under 2/BtnRole, a control of a window in front of the home map");
    EXPECT_EQ(HomeFigureUnderInterface({cases[1].part}, controls),
              "a map figure under the interface: Guan's title (\"Sworn brother\") stands under 2/BtnMail, a control of a window in front of the home map");
    // A moving figure beside a still one: the still one is what is told.
    EXPECT_NE(HomeFigureUnderInterface({cases[6].part, cases[1].part}, controls).find("Guan's title"), std::string::npos);
    EXPECT_EQ(HomeFigureUnderInterface({cases[0].part}, {}), "");
}
} // namespace
