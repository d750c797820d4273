// A figure's head display drawn through the OpenGL ES device and read back: a battle unit's bubble
// (kind 196, its wide margins) holds its short text on one line, wholly inside the bubble, and a
// bubble of either kind stands beside the unit's bar, which shows whole. The 64 x 32 back buffer is the screen, so canvas units are pixels; the
// panel is drawn at a quarter of its size to fit it.
#include "Game/Characters/ActorModel.h"
#include "Game/Characters/CharacterModel.h"
#include "Game/Characters/HeadDisplay.h"
#include "Game/Text/GameSprites.h"
#include "Platform/Tween/Tween.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/GLES/UIGLESTest.h"
#include "Tests/Support/UI/UIScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace Game
{
namespace
{
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::Rect;
using ZorvoEngine::Vector3;

// Every sprite the panel asks for by name is the white sprite.
class WhiteSprites final : public ISpriteSource
{
public:
    Ref<System::Object> sprite;
    Ref<System::Object> GetSprite(const Ref<String>&) override { return sprite; }
};

class HeadDisplayGLESTest : public UIGLESDeviceTest
{
protected:
    static constexpr float kScale = 0.25f;
    static constexpr int kFontSize = 32;

    void SetUp() override
    {
        UIGLESDeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        Tweening::Tweens::ResetForTests();
        font = std::make_unique<UIGLESBoxFont>();
        sprites.sprite = Ref<System::Object>(m_White.Get());
        SetSpriteSource(&sprites);
        canvas = UITest::MakeCanvas("HeadGLESCanvas");
        layer = UITest::MakeUIObject("Layer0", canvas, Rect::Make(0, 0, kWidth, kHeight));
        HeadDisplay::Layers() = [this](int32_t) -> Ref<ZorvoEngine::Transform> { return layer->get_transform(); };
        Ref<GameObject> figure = System::New<GameObject>(String::New("Figure"));
        objects.push_back(figure);
        model = figure->AddComponent<ActorModel>();
        model->avatar = model->GetOrAddAvatar();
        model->displayInfo = EffectDisplayInfo::CreateEmpty();
        model->CreateHeadDisplay(true, true);
        ASSERT_TRUE(model->headDisplay);
        display = model->headDisplay;
        objects.push_back(display->get_gameObject());
        // The panel's graphics draw with the test's material, its bubble text in the box font.
        Ref<System::Array<Ref<ZorvoEngine::UI::Graphic>>> graphics =
            display->get_gameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Graphic>(true);
        for (int32_t i = 0; i < graphics->GetLength(); ++i)
            (*graphics)[i]->set_material(m_Material);
        // (A graphic without a sprite has no white texture to draw with here.)
        display->barFill->set_sprite(m_White);
        display->bubbleText->set_font(font->font);
        display->bubbleText->set_fontSize(kFontSize);
        // Its rows stand on a line two pixels above the screen's bottom, in the middle.
        display->get_transform()->set_localPosition(Vector3{float(kWidth) / 2, 2, 0});
        display->get_transform()->set_localScale(Vector3{kScale, kScale, 1});
    }
    void TearDown() override
    {
        Tweening::Tweens::ResetForTests();
        HeadDisplayManager::ResetForTests();
        HeadDisplay::Layers() = nullptr;
        for (const Ref<GameObject>& o : objects)
            UITest::DestroyNow(o);
        if (canvas.Get())
            UITest::DestroyNow(canvas);
        display = nullptr;
        model = nullptr;
        SetSpriteSource(nullptr);
        sprites.sprite = nullptr;
        UITest::Frame();
        font.reset();
        UIGLESDeviceTest::TearDown();
    }
    // The white of the bubble, the cream of its kind-196 text and the red of the bar.
    Ink Find(bool (*kind)(int r, int g, int b))
    {
        Ink ink;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint32_t p = Pixel(x, y);
                if (kind(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF)))
                    ink.Add(x, y);
            }
        return ink;
    }
    static bool White(int r, int g, int b) { return r >= 245 && g >= 245 && b >= 245; }
    static bool Cream(int r, int g, int b) { return r >= 230 && g >= 200 && g <= 245 && b >= 160 && b <= 220; }
    static bool Red(int r, int g, int b) { return r >= 200 && g <= 60 && b <= 60; }

    std::unique_ptr<UIGLESBoxFont> font;
    WhiteSprites sprites;
    Ref<GameObject> canvas, layer;
    std::vector<Ref<GameObject>> objects;
    Ref<ActorModel> model;
    Ref<HeadDisplay> display;
};

TEST_F(HeadDisplayGLESTest, ABattleBubbleHoldsItsWordOnOneLineOverTheBar)
{
    // (The bubble stands right of the bar: the panel stands left of the middle so that both fit.)
    display->get_transform()->set_localPosition(Vector3{float(kWidth) / 4, 2, 0});
    display->SetBarShown(true);
    Draw();
    Draw();
    ASSERT_GT(Find(Red).count, 0) << "the bar is drawn";
    display->ShowBubble(196, String::New("DDDD"), 5.0f);
    Draw();
    Draw();
    const Ink plate = Find(White), text = Find(Cream);
    ASSERT_GT(plate.count, 0) << "the bubble is drawn";
    ASSERT_GT(text.count, 0) << "its text is drawn";
    // Four boxes of 8 x 32 / 2 at 12 of advance, drawn at a quarter: 11 pixels wide, 4 tall.
    EXPECT_GE(text.right - text.left + 1, int((3 * 12 + 8) * kScale) - 1) << "the whole word is drawn";
    EXPECT_LE(text.top - text.bottom + 1, int(kFontSize / 2 * kScale) + 1) << "on one line";
    EXPECT_TRUE(plate.Holds(text)) << "inside the bubble";
    // The bar lies beside the bubble in the panel's stack; where they meet the bubble is in front.
    int redInPlate = 0;
    for (int y = plate.bottom; y <= plate.top; ++y)
        for (int x = plate.left; x <= plate.right; ++x)
        {
            const uint32_t p = Pixel(x, y);
            redInPlate += Red(int(p & 0xFF), int((p >> 8) & 0xFF), int((p >> 16) & 0xFF));
        }
    EXPECT_EQ(redInPlate, 0) << "the bar is not drawn across the bubble";
}

// A bubble, whether a battle unit's action or a figure's speech, stands beside the bar: the whole
// bar still shows while it does, and the bubble's text stays whole.
TEST_F(HeadDisplayGLESTest, ABubbleLeavesTheWholeBarInSight)
{
    display->get_transform()->set_localPosition(Vector3{float(kWidth) / 4, 2, 0});
    display->SetBarShown(true);
    Draw();
    Draw();
    const Ink bar = Find(Red);
    ASSERT_GT(bar.count, 0) << "the bar is drawn";
    for (const int32_t kind : {196, 126})
    {
        SCOPED_TRACE(kind);
        display->ShowBubble(kind, String::New("DDDD"), 5.0f);
        Draw();
        Draw();
        const Ink plate = Find(White), shown = Find(Red);
        ASSERT_GT(plate.count, 0) << "the bubble is drawn";
        // The stack lifts the bar by the title's place the bubble takes; the bar is whole there: as
        // wide as before and a solid band.
        EXPECT_EQ(shown.left, bar.left) << "the bubble hides none of the bar";
        EXPECT_EQ(shown.right, bar.right) << "the bubble hides none of the bar";
        EXPECT_EQ(shown.count, (shown.right - shown.left + 1) * (shown.top - shown.bottom + 1)) << "the bubble hides none of the bar";
        EXPECT_TRUE(plate.left > bar.right || plate.right < bar.left || plate.bottom > bar.top || plate.top < bar.bottom)
            << "the bubble (" << plate.left << ".." << plate.right << ", " << plate.bottom << ".." << plate.top
            << ") lies clear of the bar (" << bar.left << ".." << bar.right << ", " << bar.bottom << ".." << bar.top << ")";
        display->HideBubble();
    }
}
} // namespace
} // namespace Game
