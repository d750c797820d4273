// Random text through the link markup and a rich-text label: the parse gives links in order whose
// spans lie in the display text and whose unused parameters stay unset; the label's mesh build
// gives boxes of those links only, and a hit test anywhere answers -1 or one of them. No input
// runs past the match limit or fails in another way.
#include "Game/UI/RichText/RichTextLabel.h"
#include "Tests/Support/UI/UIScene.h"
#include "Tests/Support/UI/UITestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void Check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "LinkMarkupFuzzer: %s\n", what);
    std::abort();
}
#define Expect(condition) Check(condition, #condition)

struct Scene
{
    System::Ref<ZorvoEngine::GameObject> canvas;
    System::Ref<Game::RichTextLabel> label;
};

Scene& TheScene()
{
    static Scene* scene = [] {
        UITest::StartEngine();
        auto* s = new Scene();
        s->canvas = UITest::MakeCanvas("FuzzCanvas");
        s->label = UITest::MakeUIObject("FuzzLabel", s->canvas, ZorvoEngine::Rect::Make(0, 0, 300, 120))->AddComponent<Game::RichTextLabel>();
        s->label->set_font(UITest::MakeStaticFont());
        return s;
    }();
    return *scene;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Scene& scene = TheScene();
    // The first four bytes place the hit test; then one byte a code unit for most of the text (so
    // that the markup's characters come often), a pair of bytes for units above 0x7F.
    float point[2] = {0, 0};
    if (size >= 4)
    {
        point[0] = static_cast<float>(int16_t(data[0] | (data[1] << 8))) / 64.0f;
        point[1] = static_cast<float>(int16_t(data[2] | (data[3] << 8))) / 64.0f;
    }
    std::u16string text;
    for (size_t i = size >= 4 ? 4 : 0; i < size; ++i)
        if (data[i] < 0x80 || i + 1 >= size)
            text.push_back(static_cast<char16_t>(data[i]));
        else
        {
            text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
            ++i;
        }

    System::Ref<System::String> display;
    const std::vector<Game::LinkRecord> links = Game::LinkMarkupParser::ParseText(System::String::New(text), display);
    Expect(display.Get() != nullptr);
    for (size_t i = 0; i < links.size(); ++i)
    {
        const Game::LinkRecord& r = links[i];
        Expect(r.id == static_cast<int32_t>(i));
        Expect(r.kind >= 1 && r.kind <= 9);
        Expect(r.start >= 0 && r.start <= r.end && r.end <= display->Length());
        Expect(r.text.Get() && r.text->Length() == r.end - r.start);
        for (int32_t p = Game::LinkMarkupParser::kNumberCounts[r.kind - 1]; p < Game::LinkRecord::kParameterCount; ++p)
            Expect(r.parameters[static_cast<size_t>(p)] == Game::LinkRecord::kNoParameter);
    }

    scene.label->set_text(System::String::New(text));
    UITest::Frames(2);
    const auto& model = scene.label->Model().get_links();
    const int32_t count = model ? static_cast<int32_t>(model->size()) : 0;
    for (const Game::LinkBox& box : scene.label->Boxes())
        Expect(box.linkId >= 0 && box.linkId < count);
    const int32_t hit = scene.label->HitTestBoxes(ZorvoEngine::Vector2{point[0], point[1]});
    Expect(hit == -1 || (hit >= 0 && hit < count));
    return 0;
}
