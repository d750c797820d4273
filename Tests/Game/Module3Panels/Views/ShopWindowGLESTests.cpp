// Window 80's goods cell drawn through the OpenGL ES device and read back: the sold-out marker over
// the cell's icon shows once the goods' limit flag is set, and only then. The 64 x 32 back buffer is
// the screen, so canvas units are pixels.

#include "Game/Data/ConfigTables.h"
#include "Game/Module3Panels/Views/ShopWindow.h"
#include "Game/Module3Panels/Win80Ctrl.h"
#include "Game/Player/PlayerData.h"
#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Game/Data/Store/StoreTestRows.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/GameUi/RecordingGameUi.h"
#include "Tests/Support/UI/UIScene.h"

namespace Game
{
namespace
{
using System::Ref;
using ZorvoEngine::Color;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::UI::Image;

// Every sprite the window asks for by name is the white sprite.
class WhiteSprites final : public ISpriteSource
{
public:
    Ref<System::Object> sprite;
    Ref<System::Object> GetSprite(const Ref<System::String>&) override { return sprite; }
};

class ShopWindowGLESTest : public UIGLESDeviceTest
{
protected:
    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        PlayerData::Release();
        Win80Ctrl::Release();
        ConfigTables::ResetForTests();
        sprites.sprite = Ref<System::Object>(m_White.Get());
        SetSpriteSource(&sprites);
        ConfigTables::BuildItemTable(StoreTest::Rows<ItemRow>("ItemRow", R"([{"id":1101,"nameTextId":94101,"kind":1,"quality":1}])"));
        // Goods 11 may be bought once: flag 301 marks it bought.
        ConfigTables::BuildGoodsTable(StoreTest::Rows<GoodsRow>("GoodsRow", R"([
            {"id":11,"value2":1,"value3":1,"value4":11,"value5":1,"itemId":1101,"itemCount":1,"costKind":1,"value10":100,"value16":2,"value17":301}])"));
        ConfigTables::SetTextTable(ConfigTables::TextTable::New());
        canvas = UITest::MakeCanvas("ShopGLESCanvas");
        Ref<GameObject> root = UITest::MakeUIObject("Wn080Shop", canvas, Rect::Make(0, 0, kWidth, kHeight));
        window = root->AddComponent<ShopWindow>();
        cell.root = UITest::MakeUIObject("Goods0", root, Rect::Make(0, 0, kWidth, kHeight));
        cell.iconImage = Painted(UITest::MakeUIObject("Icon", cell.root, Rect::Make(4, 4, 24, 24)), Color{0, 0, 1, 1});
        cell.soldOutA = UITest::MakeUIObject("Shade", cell.root, Rect::Make(0, 0, 1, 1));
        cell.soldOutB = UITest::MakeUIObject("SoldOut", cell.root, Rect::Make(8, 8, 16, 16));
        Painted(cell.soldOutB, Color{1, 0, 0, 1});
        window->Setup();
        ui.windows[ShopWindow::kWindowId] = Ref<System::Object>(window.Get());
        ui.shown.insert(ShopWindow::kWindowId);
        Ref<System::Array<int32_t>> args = System::Array<int32_t>::New(3);
        (*args)[0] = 1;
        (*args)[1] = 1;
        (*args)[2] = 1;
        window->ShowWithParams(args);
    }
    void TearDown() override
    {
        ui.windows.clear();
        if (canvas.Get())
            UITest::DestroyNow(canvas);
        Win80Ctrl::Release();
        PlayerData::Release();
        ConfigTables::ResetForTests();
        SetSpriteSource(nullptr);
        sprites.sprite = nullptr;
        UIGLESDeviceTest::TearDown();
    }
    Ref<Image> Painted(const Ref<GameObject>& go, Color colour)
    {
        Ref<Image> image = go->AddComponent<Image>();
        image->set_material(m_Material);
        image->set_sprite(m_White);
        image->set_color(colour);
        return image;
    }
    // The marker's middle and the icon beside the marker.
    uint32_t Marker() { return Pixel(16, 16); }
    uint32_t Icon() { return Pixel(6, 6); }

    WhiteSprites sprites;
    RecordingGameUi ui;
    Ref<GameObject> canvas;
    Ref<ShopWindow> window;
    GoodsCellWidgets cell;
};

constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;

TEST_F(ShopWindowGLESTest, TheSoldOutMarkerIsDrawnOverTheCellOnceTheGoodsAreBought)
{
    window->FillCell(0, cell);
    Draw();
    EXPECT_EQ(Marker(), kBlue) << "not bought: the icon shows through";
    EXPECT_EQ(Icon(), kBlue);
    PlayerData::Instance()->SetFlag(301);
    window->FillCell(0, cell);
    Draw();
    EXPECT_EQ(Marker(), kRed);
    EXPECT_EQ(Icon(), kBlue);
}
} // namespace
} // namespace Game
