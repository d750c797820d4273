// The formation windows' behaviours as prefabs store them: each writes a behaviour of version 1
// with its widget fields in order.

#include "Game/Formation/Views/FormationItemWindows.h"
#include "Game/Formation/Views/Win13Window.h"
#include "Game/Formation/Views/Win28Window.h"
#include "Tests/Support/UI/StoredForm.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <gtest/gtest.h>

namespace Game
{
namespace
{
TEST(FormationStoredForm, EachWindowAndCellWritesItsVersionAndFields)
{
    UITest::StartEngine();
    constexpr const char* kBehaviour = "MonoBehaviour:1 ";
    EXPECT_EQ(UITest::StoredForm<Win13Window>(), std::string(kBehaviour) +
              "page:int pageZeroObject:PPtr<$GameObject> layoutObjectA:PPtr<$GameObject> layoutObjectB:PPtr<$GameObject> "
              "itemPanelObject:PPtr<$GameObject> itemIcon:PPtr<$Image> itemButton:PPtr<$Button> "
              "itemName:PPtr<$Text> itemLevel:PPtr<$Text> itemType:PPtr<$Text> itemBonus:PPtr<$Text> "
              "timedStateText:PPtr<$Text> timedStateBadge:PPtr<$GameObject> titleText:PPtr<$Text> layoutRect:PPtr<$RectTransform> "
              "hintTextA:PPtr<$Text> hintTextB:PPtr<$Text> slotLevelTexts:vector portraits:vector "
              "portraitFrames:vector slotStateLabels:vector portraitButtons:vector tabHighlights:vector "
              "tabButtons:vector formationButtons:vector formationLabels:vector layoutObjectC:PPtr<$Component> "
              "rightColumn:PPtr<$Component> formationIndex:UInt8 "
              "tabIndex:UInt8 dragging:int selectedPlace:int placeMarker:PPtr<$GameObject> "
              "placeMarkerImage:PPtr<$Transform> pageZeroObjectB:PPtr<$GameObject> modelsRequested:UInt8 modelsLoaded:UInt8 modelsLoading:UInt8 "
              "needsMemberCache:UInt8 readParameters:UInt8 placeColliders:vector modelRoot:PPtr<$GameObject> "
              "pageThreeObject:PPtr<$GameObject> bubble:PPtr<$GameObject> bubbleTitle:PPtr<$Text> "
              "bubbleLine:PPtr<$Text> bubbleTypeIcon:PPtr<$Image> postPortraits:vector postNames:vector "
              "postButtons:vector postHighlights:vector postUnlockGroups:vector "
              "linkList:PPtr<$RecyclingScrollList> changeButton:PPtr<$Button> redrawButton:PPtr<$Button> "
              "upgradeButton:PPtr<$Button> redrawPriceText:PPtr<$Text> postNameText:PPtr<$Text> "
              "bonusText:PPtr<$Text> statText:PPtr<$Text> resourceText:PPtr<$Text> |");
    EXPECT_EQ(UITest::StoredForm<PlaceIndexTag>(), std::string(kBehaviour) +
              "place:int |");
    EXPECT_EQ(UITest::StoredForm<PostLinkRowCell>(), std::string(kBehaviour) +
              "marker:PPtr<$Graphic> linkName:PPtr<$Text> activeMark:PPtr<$Behaviour> description:PPtr<$Text> "
              "effectText:PPtr<$Text> roleName:PPtr<$Text> |");
    EXPECT_EQ(UITest::StoredForm<Win28Window>(), std::string(kBehaviour) +
              "tierNotice:PPtr<$GameObject> rows:TimedSlotRow detailPanel:PPtr<$GameObject> "
              "panelRoleName:PPtr<$Text> panelItemName:PPtr<$Text> panelItemLevel:PPtr<$Text> "
              "panelProgressText:PPtr<$Text> panelBonusText:PPtr<$Text> panelRoleLevel:PPtr<$Text> "
              "optionTexts:vector |");
    EXPECT_EQ(UITest::StoredForm<Win29View>(), std::string(kBehaviour) +
              "mode:int detailIcon:PPtr<$Image> detailName:PPtr<$Text> detailLevel:PPtr<$Text> "
              "detailType:PPtr<$Text> detailGradeGraphic:PPtr<$Graphic> detailFrame:PPtr<$Image> "
              "detailBonus:PPtr<$Text> expText:PPtr<$Text> expBar:PPtr<$Image> "
              "itemList:PPtr<$RecyclingScrollList> selectedIndex:int |");
    EXPECT_EQ(UITest::StoredForm<Win29RowCell>(), std::string(kBehaviour) +
              "cells:FormationItemCell |");
    EXPECT_EQ(UITest::StoredForm<Win13SubView>(), std::string(kBehaviour) +
              "mainName:PPtr<$Text> mainLevel:PPtr<$Text> mainType:PPtr<$Text> mainDescription:PPtr<$Text> "
              "mainExpText:PPtr<$Text> mainIcon:PPtr<$Image> mainFrame:PPtr<$Image> "
              "mainGradeGraphic:PPtr<$Graphic> mainExpBar:PPtr<$Image> materialName:PPtr<$Text> "
              "successRateText:PPtr<$Text> priceText:PPtr<$Text> allActiveText:PPtr<$Text> "
              "confirmButton:PPtr<$Button> materialStageText:PPtr<$Text> materialLevelText:PPtr<$Text> "
              "materialGraphics:vector materialPanel:PPtr<$GameObject> materialIcon:PPtr<$Image> "
              "materialFrame:PPtr<$Image> bonusRows:PPtr<$GameObject> bonusRowTexts:vector "
              "itemList:PPtr<$RecyclingScrollList> mainSlot:UInt16 materialSlot:UInt16 "
              "timedRepliesReceived:UInt8 firstShow:UInt8 |");
    EXPECT_EQ(UITest::StoredForm<Win13SubRowCell>(), std::string(kBehaviour) +
              "row:FormationItemCell |");
}
} // namespace
} // namespace Game
