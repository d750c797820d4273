#include "Tools/SampleData/SampleGameUi.h"

#include <functional>

#include "Runtime/ObjectModel/ClassIDs.h"
#include "Tools/SampleData/BuiltinResources.h"
#include "Tools/SampleData/RenderRecords.h"
#include "Tools/SampleData/SceneRecords.h"
#include "Tools/SampleData/UIRecords.h"
#include "Tools/SerializedFile/SerializedFileWriter.h"
#include "Tools/SampleData/UiPrefabBuilder.h"

using namespace UIRecords;
using namespace SampleUi;
using SceneRecords::ColorRecord;
using SceneRecords::StoredReference;

namespace
{
// Type keys of the behaviour records: one per field list.
constexpr int32_t kGameUiAtlasKey = -104;
constexpr int32_t kGameUiMessageBoxKey = -105;
constexpr int32_t kGameUiNoticeKey = -106;
constexpr int32_t kGameUiWin52Key = -107;
constexpr int32_t kGameUiWin65Key = -108;
constexpr int32_t kGameUiSampleWindowKey = -109;
constexpr int32_t kGameUiWin999Key = -111;
constexpr int32_t kGameUiStepItemKey = -112;

const ColorRecord kGameUiWhite{1, 1, 1, 1};
const ColorRecord kGameUiDarkText{0.12f, 0.12f, 0.16f, 1};
} // namespace

std::vector<SampleGameUiEntry> AddSampleGameUi(SerializedFileWriter& writer, int64_t firstLocalID, int32_t builtinResourcesFile)
{
    int64_t next = firstLocalID;
    std::vector<SampleGameUiEntry> entries;
    const int32_t font = builtinResourcesFile;

    // Scripts: the UI library's graphics and button, the windows, the atlas.
    auto script = [&](const char* className, const char* namespaze, const char* assembly) {
        return AddUiScript(writer, next, className, namespaze, assembly);
    };
    const int64_t imageScript = script("Image", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
    const int64_t textScript = script("Text", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
    const int64_t buttonScript = script("Button", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
    const int64_t messageBoxScript = script("MessageBoxWindow", "", "Assembly-CSharp.dll");
    const int64_t noticeScript = script("NoticeWindow", "", "Assembly-CSharp.dll");
    const int64_t win52Script = script("Win52View", "", "Assembly-CSharp.dll");
    const int64_t win65Script = script("Win65View", "", "Assembly-CSharp.dll");
    const int64_t sampleWindowScript = script("SampleWindow", "", "Assembly-CSharp.dll");
    const int64_t atlasScript = script("SpriteAtlasAsset", "", "Assembly-CSharp.dll");
    const int64_t inputScript = script("InputField", "ZorvoEngine.UI", "ZorvoEngine.UI.dll");
    const int64_t win999Script = script("Win999View", "", "Assembly-CSharp.dll");
    const int64_t stepItemScript = script("EffectStepItem", "", "Assembly-CSharp.dll");

    // Sprites: white 8 x 8 pictures with a grey rim, tinted by their images.
    auto sprite = [&](const char* name, uint8_t rim) { return AddUiSprite(writer, next, name, rim); };
    const int64_t panelSprite = sprite(kSampleGameUiPanelSprite, 200);
    const int64_t buttonSprite = sprite(kSampleGameUiButtonSprite, 120);
    {
        SpriteAtlasRecord atlas;
        atlas.script.pathID = atlasScript;
        atlas.name = kSampleGameUiAtlas;
        atlas.sprites = {StoredReference<ClassID_Sprite>{0, panelSprite}, StoredReference<ClassID_Sprite>{0, buttonSprite}};
        const int64_t id = next++;
        writer.AddObject(id, int16_t(ClassID_MonoBehaviour), atlas, kGameUiAtlasKey);
        entries.push_back({"ui/sample/sampleatlas", id});
    }

    auto button = [&](PrefabBuilder& b, const char* name, int parent, UiPlace place, const char* caption, const char* labelName,
                      ColorRecord color) {
        const int node = b.Node(name, parent, place);
        b.Image(node, imageScript, color, buttonSprite);
        b.Button(node, buttonScript);
        const int label = b.Node(labelName, node, UiPlace{0, 0, 0, 0, true});
        b.Text(label, textScript, font, caption, 16, kGameUiDarkText);
        return node;
    };

    // Window 1, the message box: the plain layout (title, text, close button, buttons 1 and 2), below the centre
    // and left of it.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn001", -1, UiPlace{0, 0, 0, 0, true});
        const int plain = b.Node("MsgPlain", root, UiPlace{-110, -170, 440, 200});
        b.Image(plain, imageScript, ColorRecord{0.32f, 0.2f, 0.12f, 1}, panelSprite);
        const int title = b.Node("MsgTitle", plain, UiPlace{0, 70, 360, 30});
        b.Text(title, textScript, font, "", 20, kGameUiWhite);
        const int content = b.Node("MsgContent", plain, UiPlace{0, 20, 400, 50});
        b.Text(content, textScript, font, "", 16, kGameUiWhite);
        const int close = button(b, "MsgClose", plain, UiPlace{200, 80, 30, 30}, "X", "MsgCloseLabel", ColorRecord{0.9f, 0.4f, 0.35f, 1});
        const int button1 =
            button(b, "MsgButton1", plain, UiPlace{-90, -55, 150, 40}, "", "MsgButton1Label", ColorRecord{0.95f, 0.85f, 0.55f, 1});
        const int button2 =
            button(b, "MsgButton2", plain, UiPlace{90, -55, 150, 40}, "", "MsgButton2Label", ColorRecord{0.95f, 0.85f, 0.55f, 1});
        b.Window(root, messageBoxScript, kGameUiMessageBoxKey,
                 {{"plainRoot", StoredAt(b.RectOf(plain))},
                  {"plainTitle", StoredAt(b.GraphicOf(title))},
                  {"plainContent", StoredAt(b.GraphicOf(content))},
                  {"plainClose", StoredAt(b.ButtonOf(close))},
                  {"plainButton2Rect", StoredAt(b.RectOf(button2))},
                  {"plainButton2", StoredAt(b.ButtonOf(button2))},
                  {"plainButton1", StoredAt(b.ButtonOf(button1))}});
        entries.push_back({"ui/sample/wn001", b.Finish()});
    }

    // Window 5, the notices: two tip slots near the bottom, a marquee strip at the top, a banner and
    // a slide panel.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn005", -1, UiPlace{0, 0, 0, 0, true});
        const int tips = b.Node("NoticeTips", root, UiPlace{0, -310, 460, 40});
        std::vector<StoredReference<ClassID_Component>> tipRoots, tipTexts, tipBackgrounds;
        for (int i = 0; i < 2; ++i)
        {
            const std::string n = std::to_string(i);
            const int tip = b.Node("NoticeTip" + n, tips, UiPlace{0, 0, 460, 40});
            const int back = b.Node("NoticeTipBack" + n, tip, UiPlace{0, 0, 460, 40});
            b.Image(back, imageScript, ColorRecord{0.05f, 0.05f, 0.08f, 0.85f}, panelSprite);
            const int text = b.Node("NoticeTipText" + n, tip, UiPlace{0, 0, 440, 36});
            b.Text(text, textScript, font, "", 18, ColorRecord{1, 0.92f, 0.5f, 1});
            tipRoots.push_back(StoredAt(b.RectOf(tip)));
            tipTexts.push_back(StoredAt(b.GraphicOf(text)));
            tipBackgrounds.push_back(StoredAt(b.GraphicOf(back)));
        }
        const int marquee = b.Node("NoticeMarquee", root, UiPlace{0, 240, 600, 32});
        b.Image(marquee, imageScript, ColorRecord{0, 0, 0, 0.6f}, panelSprite);
        const int marqueeText = b.Node("NoticeMarqueeText", marquee, UiPlace{0, 0, 600, 30});
        b.Text(marqueeText, textScript, font, "", 16, kGameUiWhite, 3);
        const int banner = b.Node("NoticeBanner", root, UiPlace{0, 160, 420, 60});
        b.Image(banner, imageScript, ColorRecord{0.2f, 0.15f, 0.3f, 0.9f}, panelSprite);
        const int bannerIcon = b.Node("NoticeBannerIcon", banner, UiPlace{-170, 0, 48, 48});
        b.Image(bannerIcon, imageScript, kGameUiWhite, buttonSprite);
        const int bannerName = b.Node("NoticeBannerName", banner, UiPlace{20, 12, 300, 24});
        b.Text(bannerName, textScript, font, "", 16, kGameUiWhite, 3);
        const int bannerText = b.Node("NoticeBannerText", banner, UiPlace{20, -12, 300, 24});
        b.Text(bannerText, textScript, font, "", 14, kGameUiWhite, 3);
        const int panel = b.Node("NoticePanel", root, UiPlace{330, 120, 260, 64});
        b.Image(panel, imageScript, ColorRecord{0.15f, 0.3f, 0.25f, 0.9f}, panelSprite);
        const int panelIcon = b.Node("NoticePanelIcon", panel, UiPlace{-100, 0, 48, 48});
        b.Image(panelIcon, imageScript, kGameUiWhite, buttonSprite);
        const int panelText = b.Node("NoticePanelText", panel, UiPlace{30, 0, 180, 56});
        b.Text(panelText, textScript, font, "", 14, kGameUiWhite, 3);
        b.Window(root, noticeScript, kGameUiNoticeKey,
                 {{"marqueeRoot", StoredAt(b.RectOf(marquee))},
                  {"marqueeText", StoredAt(b.GraphicOf(marqueeText))},
                  {"bannerRoot", StoredAt(b.RectOf(banner))},
                  {"bannerIcon", StoredAt(b.GraphicOf(bannerIcon))},
                  {"bannerName", StoredAt(b.GraphicOf(bannerName))},
                  {"bannerMessage", StoredAt(b.GraphicOf(bannerText))},
                  {"panelRoot", StoredAt(b.RectOf(panel))},
                  {"panelIcon", StoredAt(b.GraphicOf(panelIcon))},
                  {"panelText", StoredAt(b.GraphicOf(panelText))}},
                 {{"tipRoots", tipRoots}, {"tipTexts", tipTexts}, {"tipBackgrounds", tipBackgrounds}});
        entries.push_back({"ui/sample/wn005", b.Finish()});
    }

    // Window 52: two curtain panels, a caption and an option object.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn052", -1, UiPlace{0, 0, 0, 0, true});
        const int panelA = b.Node("CurtainA", root, UiPlace{-240, 0, 480, 720});
        b.Image(panelA, imageScript, ColorRecord{0.1f, 0.1f, 0.12f, 1}, panelSprite);
        const int panelB = b.Node("CurtainB", root, UiPlace{240, 0, 480, 720});
        b.Image(panelB, imageScript, ColorRecord{0.1f, 0.1f, 0.12f, 1}, panelSprite);
        const int caption = b.Node("CurtainCaption", root, UiPlace{0, 0, 400, 40});
        b.Text(caption, textScript, font, "", 22, kGameUiWhite);
        const int option = b.Node("CurtainOption", root, UiPlace{0, -60, 200, 30});
        b.Window(root, win52Script, kGameUiWin52Key,
                 {{"panelA", StoredAt(b.GraphicOf(panelA))},
                  {"panelB", StoredAt(b.GraphicOf(panelB))},
                  {"caption", StoredAt(b.GraphicOf(caption))},
                  {"optionObject", StoredAt(b.RectOf(option))}});
        entries.push_back({"ui/sample/wn052", b.Finish()});
    }

    // Window 65: one image over the whole window that the fade colours.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn065", -1, UiPlace{0, 0, 0, 0, true});
        const int fade = b.Node("FadeImage", root, UiPlace{0, 0, 0, 0, true});
        b.Image(fade, imageScript, ColorRecord{0, 0, 0, 0}, 0);
        b.Window(root, win65Script, kGameUiWin65Key, {{"image", StoredAt(b.GraphicOf(fade))}});
        entries.push_back({"ui/sample/wn065", b.Finish()});
    }

    // The sample window: a blue panel right of the centre with a title, three buttons, a list panel and a
    // close button.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn960", -1, UiPlace{0, 0, 0, 0, true});
        const int panel = b.Node("SamplePanel", root, UiPlace{60, 90, 420, 330});
        b.Image(panel, imageScript, ColorRecord{0.16f, 0.3f, 0.62f, 1}, panelSprite);
        const int title = b.Node("SampleTitle", panel, UiPlace{0, 135, 360, 30});
        b.Text(title, textScript, font, "Sample window", 20, kGameUiWhite);
        const ColorRecord buttonColor{0.85f, 0.9f, 1, 1};
        button(b, "SampleMessageButton", panel, UiPlace{-135, 88, 125, 40}, "Message box", "SampleMessageLabel", buttonColor);
        button(b, "SampleTipButton", panel, UiPlace{0, 88, 125, 40}, "Notice tip", "SampleTipLabel", buttonColor);
        button(b, "SampleListButton", panel, UiPlace{135, 88, 125, 40}, "1,000 rows", "SampleListLabel", buttonColor);
        button(b, "SampleCloseButton", panel, UiPlace{190, 145, 30, 30}, "X", "SampleCloseLabel", ColorRecord{0.9f, 0.4f, 0.35f, 1});
        const int list = b.Node("SampleListPanel", panel, UiPlace{0, -62, 390, 196});
        b.Image(list, imageScript, ColorRecord{0.06f, 0.1f, 0.22f, 1}, panelSprite);
        b.Window(root, sampleWindowScript, kGameUiSampleWindowKey);
        entries.push_back({"ui/sample/wn960", b.Finish()});
    }
    // Window 999, the developer window, with its effect step panel at the right edge: the first object id
    // and duration inputs, the sequence id input, the sequence's buttons, the step list and its row
    // template; the toggle above the panel slides it in and out.
    {
        PrefabBuilder b(writer, next);
        const int root = b.Node("Wn999", -1, UiPlace{0, 0, 0, 0, true});
        const int panel = b.Node("DevPanel", root, UiPlace{400, -30, 210, 440});
        b.Image(panel, imageScript, ColorRecord{0.22f, 0.18f, 0.3f, 0.95f}, panelSprite);
        const int title = b.Node("DevPanelTitle", panel, UiPlace{0, 200, 190, 24});
        b.Text(title, textScript, font, "Effect steps", 16, kGameUiWhite);
        auto input = [&](const char* name, UiPlace place, const char* initial) {
            const int node = b.Node(name, panel, place);
            b.Image(node, imageScript, kGameUiWhite, buttonSprite);
            const int text = b.Node(std::string(name) + "Text", node, UiPlace{0, 0, 0, 0, true});
            b.Text(text, textScript, font, initial, 14, kGameUiDarkText);
            b.Input(node, inputScript, text, initial);
            return node;
        };
        const int stepId = input("DevStepId", UiPlace{-50, 168, 90, 26}, "0");
        const int stepMs = input("DevStepMs", UiPlace{50, 168, 90, 26}, "500");
        const int sequenceId = input("DevSequenceId", UiPlace{0, 138, 190, 26}, "1");
        const ColorRecord buttonColor{0.85f, 0.9f, 1, 1};
        auto small = [&](const char* name, float x, float y, const char* caption) {
            return button(b, name, panel, UiPlace{x, y, 60, 26}, caption, (std::string(name) + "Label").c_str(), buttonColor);
        };
        const int add = small("DevAddStep", -65, 106, "Add");
        const int play = small("DevPlay", 0, 106, "Play");
        const int pause = small("DevPause", 65, 106, "Pause");
        const int complete = small("DevComplete", -65, 76, "End");
        const int rewind = small("DevRewind", 0, 76, "Rewind");
        const int reset = small("DevReset", 65, 76, "Reset");
        const int exportSteps = small("DevExport", -65, 46, "Export");
        const int load = small("DevLoad", 0, 46, "Load");
        // The list's own image (with its canvas renderer) is the one the step list masks its rows with.
        const int list = b.Node("DevStepList", panel, UiPlace{0, -92, 190, 220});
        b.Image(list, imageScript, ColorRecord{0.1f, 0.08f, 0.16f, 1}, panelSprite);
        const int row = b.Node("DevStepRow", panel, UiPlace{0, 0, 190, 50}, false);
        b.Image(row, imageScript, ColorRecord{0.95f, 0.92f, 0.8f, 1}, buttonSprite);
        b.Button(row, buttonScript);
        const int caption = b.Node("DevStepCaption", row, UiPlace{0, 0, 0, 0, true});
        b.Text(caption, textScript, font, "", 12, kGameUiDarkText);
        b.Window(row, stepItemScript, kGameUiStepItemKey, {{"caption", StoredAt(b.GraphicOf(caption))}});
        const int toggle =
            button(b, "DevPanelToggle", root, UiPlace{400, 205, 30, 26}, "^", "DevPanelToggleLabel", ColorRecord{0.9f, 0.8f, 0.4f, 1});
        const StoredReference<ClassID_Component> none{};
        std::vector<StoredReference<ClassID_Component>> inputs(14, none);
        inputs[0] = StoredAt(b.InputOf(stepId));
        inputs[1] = StoredAt(b.InputOf(stepMs));
        const std::vector<StoredReference<ClassID_Component>> buttons = {
            StoredAt(b.ButtonOf(add)),      StoredAt(b.ButtonOf(play)),  StoredAt(b.ButtonOf(pause)), StoredAt(b.ButtonOf(complete)),
            StoredAt(b.ButtonOf(rewind)),   StoredAt(b.ButtonOf(reset)), StoredAt(b.ButtonOf(exportSteps)), none,
            StoredAt(b.ButtonOf(load)),     none};
        b.Window(root, win999Script, kGameUiWin999Key,
                 {{"panelToggleButton", StoredAt(b.ButtonOf(toggle))},
                  {"panel", StoredAt(b.ObjectOf(panel))},
                  {"sequenceIdInput", StoredAt(b.InputOf(sequenceId))},
                  {"listParent", StoredAt(b.ObjectOf(list))},
                  {"stepItemTemplate", StoredAt(b.ObjectOf(row))}},
                 {{"stepInputs", inputs}, {"panelButtons", buttons}});
        entries.push_back({"ui/sample/wn999", b.Finish()});
    }
    return entries;
}
