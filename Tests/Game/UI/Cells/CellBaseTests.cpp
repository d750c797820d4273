// The base of the list cells, the layout contract's lookups and names, and the button face binder
// on a hand-built face.
#include "Game/Shared/ButtonFaceBinder.h"
#include "Game/Foundation/GameClasses.h"
#include "Game/Shared/LayoutContract.h"
#include "Game/UI/Cells/CellComponentBase.h"
#include "Tests/Game/UI/Cells/CellTestSupport.h"

#include <string>
#include <vector>

using namespace CellTest;

namespace
{
struct TestRow
{
    int32_t id = 0;
    std::string name;
};
} // namespace

// A data cell that draws its row's name into its label and counts its draws and bindings.
#define TEST_ROW_CELL_FIELDS(F) F(Ref<Text>, label, Public)
class TestRowCell final : public DataCell<TestRow>
{
    ZORVO_CLASS(TestRowCell, CellComponentBase)
    ZORVO_DECLARE_FIELDS(TEST_ROW_CELL_FIELDS)
public:
    void Bind() override
    {
        ++binds;
        Layout::Bind(label, get_gameObject(), "Label");
    }
    void Refresh() override
    {
        ++draws;
        label->set_text(S(GetData().name.c_str()));
    }
    int binds = 0;
    int draws = 0;
};
GAME_DEFINE_CLASS(TestRowCell)
{
    ZORVO_FIELDS(TEST_ROW_CELL_FIELDS)
}

namespace
{
class CellBaseTest : public CellFixture
{
protected:
    Ref<GameObject> Child(const char* name, const Ref<GameObject>& parent)
    {
        return UITest::MakeUIObject(name, parent, Rect{0, 0, 10, 10});
    }
    Ref<Image> ImageAt(const char* name, const Ref<GameObject>& parent) { return Child(name, parent)->AddComponent<Image>(); }
    Ref<Text> TextAt(const char* name, const Ref<GameObject>& parent)
    {
        Ref<Text> t = Child(name, parent)->AddComponent<Text>();
        t->set_text(S(name));
        return t;
    }
};
} // namespace

TEST_F(CellBaseTest, DataCellsRedrawOnDataKeepTheirIndexAndAreBoundOnce)
{
    Ref<GameObject> item = Child("Row", canvas);
    Ref<Text> label = TextAt("Label", item);
    Ref<TestRowCell> cell = DataCell<TestRow>::BindTo<TestRowCell>(item);
    EXPECT_EQ(cell->label.Get(), label.Get());
    EXPECT_EQ(cell->GetIndex(), -1);
    EXPECT_EQ(cell->draws, 0);
    cell->SetData(TestRow{7, "Seven"});
    EXPECT_EQ(U8(label->get_text()), "Seven");
    EXPECT_EQ(cell->GetData().id, 7);
    static_cast<IScrollListItem&>(*cell).SetIndex(3);
    EXPECT_EQ(cell->GetIndex(), 3);

    // Binding again takes the same component; a label already assigned is kept.
    Ref<Text> other = TextAt("Label", Child("Inner", item));
    Ref<TestRowCell> again = DataCell<TestRow>::BindTo<TestRowCell>(item);
    EXPECT_EQ(again.Get(), cell.Get());
    EXPECT_EQ(cell->binds, 2);
    EXPECT_EQ(cell->label.Get(), label.Get());
    cell->SetVisible(false);
    EXPECT_FALSE(Shown(item));
    EXPECT_EQ(U8(cell->GetObjectName()), "Row");
}

TEST_F(CellBaseTest, LayoutLookupsAndNumberedNames)
{
    Ref<GameObject> panel = Child("Panel", canvas);
    Ref<Image> deep = ImageAt("Slot03", Child("Group", panel));
    Ref<Image> found;
    Layout::Bind(found, panel, Layout::Numbered("Slot", 3, 2));
    EXPECT_EQ(found.Get(), deep.Get());
    Ref<Image> missing;
    Layout::Bind(missing, panel, "Slot04");
    EXPECT_FALSE(missing);
    Ref<GameObject> object;
    Layout::BindObject(object, panel, "Group");
    ASSERT_TRUE(object);
    EXPECT_EQ(U8(object->get_name()), "Group");

    struct Case
    {
        const char* prefix;
        int32_t number;
        int32_t digits;
        const char* suffix;
        const char* name;
    };
    for (const Case& c : {Case{"Slot", 3, 2, "", "Slot03"}, Case{"icon_", 1234, 3, "", "icon_1234"},
                          Case{"Day", 7, 1, "Stamp", "Day7Stamp"}, Case{"n", 0, 3, "", "n000"}})
        EXPECT_EQ(Layout::Numbered(c.prefix, c.number, c.digits, c.suffix), c.name) << c.name;
    EXPECT_EQ(U8(Layout::NumberedText("Tab", 2)), "Tab2");
}

TEST_F(CellBaseTest, ButtonFaceFindsItsPartsKeepsAssignedOnesAndShowsThem)
{
    Ref<GameObject> button = Child("Button", canvas);
    Ref<GameObject> face = Child("FaceOn", button);
    Ref<Image> icon = ImageAt(ButtonFaceBinder::kImage1, face);
    Ref<Image> glow = ImageAt(ButtonFaceBinder::kImage2, face);
    Ref<Image> plate = ImageAt(ButtonFaceBinder::kImage4, face);
    Ref<Text> label = TextAt(ButtonFaceBinder::kText1, plate->get_gameObject());
    TextAt(ButtonFaceBinder::kText2, plate->get_gameObject());
    Ref<GameObject> extra = Child(ButtonFaceBinder::kExtra, face);
    Ref<Image> star1 = ImageAt("Star01", face);
    Ref<Image> star2 = ImageAt("Star02", face);
    Ref<Image> tag = ImageAt(ButtonFaceBinder::kImage5, face);
    TextAt(ButtonFaceBinder::kText3, tag->get_gameObject());
    // A label of that name outside the plate is not the face's first text.
    TextAt(ButtonFaceBinder::kText1, Child("Elsewhere", face));

    ButtonFaceBinder binder{};
    Ref<Image> preset = ImageAt("Preset", face);
    binder.image2 = preset; // assigned by the asset: kept
    binder.numbered = System::Array<Ref<Image>>::New(3);
    binder.Bind(button, "FaceOn");
    EXPECT_EQ(binder.GetRootObject().Get(), face.Get());
    EXPECT_EQ(binder.image1.Get(), icon.Get());
    EXPECT_EQ(binder.image2.Get(), preset.Get());
    EXPECT_FALSE(binder.image3); // the face has no badge
    EXPECT_EQ(binder.text1.Get(), label.Get());
    EXPECT_EQ((*binder.numbered)[0].Get(), star1.Get());
    EXPECT_EQ((*binder.numbered)[1].Get(), star2.Get());
    EXPECT_FALSE((*binder.numbered)[2]);

    binder.SetText1(S("Go"));
    EXPECT_EQ(U8(label->get_text()), "Go");
    EXPECT_EQ(U8(binder.GetText2()), ButtonFaceBinder::kText2);
    EXPECT_EQ(U8(binder.GetText3()), ButtonFaceBinder::kText3);
    binder.ShowExtra(false);
    EXPECT_FALSE(binder.IsExtraShown());
    EXPECT_FALSE(Shown(extra));
    // Without a badge image 1 follows images 1 and 2; with one it stays.
    binder.ShowImages12(false);
    EXPECT_FALSE(Shown(icon));
    EXPECT_FALSE(binder.IsImage2Active());
    binder.image3 = ImageAt(ButtonFaceBinder::kImage3, face);
    binder.ShowImages12(true);
    EXPECT_FALSE(Shown(icon));
    EXPECT_TRUE(binder.IsImage2Active());
    binder.ShowImage4(false);
    EXPECT_FALSE(binder.IsImage4Active());
    Ref<Sprite> sprite = UITest::MakeSprite(4, 4, Rect{0, 0, 4, 4});
    binder.SetImage3Sprite(sprite);
    EXPECT_EQ(binder.GetImage3Sprite().Get(), sprite.Get());
    EXPECT_TRUE(Shown(glow)); // the glow was not the face's image 2

    // A part the face lacks is an error of the operation that uses it; so is a missing array.
    ButtonFaceBinder bare{};
    bare.numbered = System::Array<Ref<Image>>::New(0);
    bare.Bind(button, "NoSuchFace");
    EXPECT_THROW(bare.SetText1(S("x")), System::ManagedException);
    EXPECT_THROW(bare.GetRootObject(), System::ManagedException);
    ButtonFaceBinder noArray{};
    EXPECT_THROW(noArray.Bind(button, "FaceOn"), System::ManagedException);
}
