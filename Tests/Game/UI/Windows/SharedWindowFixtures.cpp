#include "Tests/Game/UI/Windows/SharedWindowFixtures.h"

#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Slider.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Support/UI/UIScene.h"

namespace WindowFixtures
{
using namespace ZorvoEngine;
using namespace ZorvoEngine::UI;
using System::String;

namespace
{
Ref<GameObject> Node(const char* name, const Ref<GameObject>& parent, float x = 0, float y = 0, float w = 100, float h = 30)
{
    return UITest::MakeUIObject(name, parent, Rect::Make(x, y, w, h));
}

Ref<Text> Label(const char* name, const Ref<GameObject>& parent, float x = 0, float y = 0, float w = 200)
{
    Ref<Text> t = Node(name, parent, x, y, w, 30)->AddComponent<Text>();
    t->set_font(TestFont());
    return t;
}

Ref<Button> MakeButton(const char* name, const Ref<GameObject>& parent, float x, const char* labelName = nullptr)
{
    Ref<GameObject> go = Node(name, parent, x, 0, 80, 30);
    go->AddComponent<Image>();
    Ref<Button> b = go->AddComponent<Button>();
    if (labelName)
        Label(labelName, go);
    return b;
}

void OnClick(const Ref<Button>& b, std::function<void()> f)
{
    b->get_clickEvent()->AddListener(ZorvoAction::New([f] { f(); }));
}

Ref<Slider> MakeSlider(const char* name, const Ref<GameObject>& parent)
{
    Ref<Slider> s = Node(name, parent, 0, 60, 200, 20)->AddComponent<Slider>();
    s->set_integersOnly(true);
    return s;
}

void ItemSlot(const Ref<GameObject>& parent, const char* slotName, float x, const char* name, const char* icon, const char* count)
{
    Ref<GameObject> slot = Node(slotName, parent, x, 100, 80, 80);
    Label(name, slot);
    Node(icon, slot)->AddComponent<Image>();
    Label(count, slot);
}
} // namespace

Ref<Font> TestFont()
{
    static Ref<Font> font;
    if (!font)
        font = UITest::MakeStaticFont();
    return font;
}

MessageBoxScene MakeMessageBox(const Ref<GameObject>& parent)
{
    MessageBoxScene s;
    s.root = Node("Wn001MessageBox", parent, 0, 0, 600, 400);
    Ref<Game::MessageBoxWindow> box = s.root->AddComponent<Game::MessageBoxWindow>();
    s.box = box;
    Game::MessageBoxWindow* raw = box.Get();

    // 1 plain: references set as the prefab sets them.
    Ref<GameObject> plain = Node("MsgPlain", s.root, 0, 0, 600, 400);
    box->plainRoot = UITest::RectOf(plain);
    box->plainTitle = Label("MsgTitle", plain);
    box->plainContent = Label("MsgContent", plain, 0, 40, 300);
    box->plainClose = MakeButton("MsgClose", plain, 500);
    box->plainButton1 = MakeButton("MsgButton1", plain, 100, "MsgButton1Label");
    box->plainButton1Label = box->plainButton1->get_gameObject()->GetComponentInSelfOrChildren<Text>();
    box->plainButton2 = MakeButton("MsgButton2", plain, 300, "MsgButton2Label");
    box->plainButton2Rect = UITest::RectOf(box->plainButton2->get_gameObject());
    box->plainButton2Label = box->plainButton2->get_gameObject()->GetComponentInSelfOrChildren<Text>();
    box->countdownText = Label("MsgCountdown", plain, 0, 80);
    s.buttons[1][0] = box->plainClose;
    s.buttons[1][1] = box->plainButton1;
    s.buttons[1][2] = box->plainButton2;
    // The box reports its plain layout's buttons itself once bound.

    // 2 amount: found by name.
    Ref<GameObject> amount = Node("MsgAmount", s.root, 0, 0, 600, 400);
    Label("MsgAmountTitle", amount);
    Label("MsgAmountValue", amount, 0, 30);
    MakeSlider("MsgAmountSlider", amount);
    s.buttons[2][0] = MakeButton("MsgAmountClose", amount, 500);
    s.buttons[2][1] = MakeButton("MsgAmountOk", amount, 300, "MsgAmountOkLabel");
    Ref<Button> down = MakeButton("MsgAmountDown", amount, 0), up = MakeButton("MsgAmountUp", amount, 100);
    OnClick(s.buttons[2][0], [raw] { raw->ClickAmountButton(0); });
    OnClick(s.buttons[2][1], [raw] { raw->ClickAmountButton(1); });
    OnClick(down, [raw] { raw->StepAmount(false); });
    OnClick(up, [raw] { raw->StepAmount(true); });

    // 3 items: found under the layout's root.
    Ref<GameObject> items = Node("MsgItems", s.root, 0, 0, 600, 400);
    Label("MsgItemTitle", items);
    Label("MsgContent", items, 0, 40);
    ItemSlot(items, "ItemSlot0", 100, "ItemName", "ItemIcon", "ItemCount");
    ItemSlot(items, "ItemSlot1", 300, "ItemName", "ItemIcon", "ItemCount");
    s.buttons[3][0] = MakeButton("MsgClose", items, 500);
    s.buttons[3][1] = MakeButton("MsgButton1", items, 100, "MsgButton1Label");
    s.buttons[3][2] = MakeButton("MsgButton2", items, 300, "MsgButton2Label");
    for (int i = 0; i < 3; ++i)
        OnClick(s.buttons[3][i], [raw, i] { raw->ClickItemsButton(i); });

    // 4 item amount: found by name.
    Ref<GameObject> itemAmount = Node("MsgItemAmount", s.root, 0, 0, 600, 400);
    Label("MsgItemAmountTitle", itemAmount);
    Label("MsgItemAmountValue", itemAmount, 0, 30);
    MakeSlider("MsgItemAmountSlider", itemAmount);
    Ref<Button> stepDown = MakeButton("MsgItemAmountDown", itemAmount, 0);
    Ref<Button> stepUp = MakeButton("MsgItemAmountUp", itemAmount, 100);
    ItemSlot(itemAmount, "MsgItemAmountSlot0", 100, "MsgItemAmountName0", "MsgItemAmountIcon0", "MsgItemAmountCount0");
    ItemSlot(itemAmount, "MsgItemAmountSlot1", 300, "MsgItemAmountName1", "MsgItemAmountIcon1", "MsgItemAmountCount1");
    s.buttons[4][0] = MakeButton("MsgItemAmountClose", itemAmount, 500);
    s.buttons[4][1] = MakeButton("MsgItemAmountOk", itemAmount, 300, "MsgItemAmountOkLabel");
    OnClick(s.buttons[4][0], [raw] { raw->ClickItemAmountButton(0); });
    OnClick(s.buttons[4][1], [raw] { raw->ClickItemAmountButton(1); });
    OnClick(stepDown, [raw] { raw->StepItemAmount(false); });
    OnClick(stepUp, [raw] { raw->StepItemAmount(true); });

    // 5 check-box item: under its root.
    Ref<GameObject> check = Node("MsgCheckBoxItem", s.root, 0, 0, 600, 400);
    Label("MsgItemTitle", check);
    Label("MsgContent", check, 0, 40);
    ItemSlot(check, "ItemSlot0", 200, "ItemName", "ItemIcon", "ItemCount");
    Node("MsgCheckBox", check, 0, 200, 30, 30)->AddComponent<Toggle>();
    Label("MsgCheckBoxLabel", check, 40, 200);
    s.buttons[5][0] = MakeButton("MsgClose", check, 500);
    s.buttons[5][1] = MakeButton("MsgButton1", check, 100, "MsgButton1Label");
    s.buttons[5][2] = MakeButton("MsgButton2", check, 300, "MsgButton2Label");
    for (int i = 0; i < 3; ++i)
        OnClick(s.buttons[5][i], [raw, i] { raw->ClickCheckBoxItemButton(i); });

    // 6 input: under its root.
    Ref<GameObject> input = Node("MsgInput", s.root, 0, 0, 600, 400);
    s.buttons[6][0] = MakeButton("MsgClose", input, 500);
    Label("MsgTitle", input);
    Ref<InputField> field = Node("MsgInputField", input, 0, 40, 300, 30)->AddComponent<InputField>();
    field->set_textComponent(Label("MsgInputFieldText", field->get_gameObject()));
    Label("MsgInputHint", input, 0, 80);
    Label("MsgInputSecond", input, 0, 120);
    s.buttons[6][1] = MakeButton("MsgButton1", input, 300, "MsgButton1Label");
    for (int i = 0; i < 2; ++i)
        OnClick(s.buttons[6][i], [raw, i] { raw->ClickInputButton(i); });

    box->Setup();
    return s;
}

NoticeScene MakeNoticeWindow(const Ref<GameObject>& parent)
{
    NoticeScene s;
    s.root = Node("Wn005Notice", parent, 0, 0, 600, 400);
    s.window = s.root->AddComponent<Game::NoticeWindow>();
    Ref<GameObject> strip = Node("NoticeMarquee", s.root, 100, 300, 400, 30);
    Label("NoticeMarqueeText", strip, 0, 0, 100);
    for (int i = 0; i < 2; ++i)
    {
        const std::string n = std::to_string(i);
        Ref<GameObject> tip = Node(("NoticeTip" + n).c_str(), s.root, 0, 0, 200, 30); // at the origin, as tips rise from it
        Ref<GameObject> back = Node(("NoticeTipBack" + n).c_str(), tip, 0, 0, 200, 30);
        back->AddComponent<Image>();
        Node("Frame", back, 0, 0, 200, 30)->AddComponent<Image>();
        Label(("NoticeTipText" + n).c_str(), tip);
    }
    Ref<GameObject> banner = Node("NoticeBanner", s.root, 0, 200, 300, 40);
    Node("NoticeBannerIcon", banner, 0, 0, 40, 40)->AddComponent<Image>();
    Label("NoticeBannerName", banner, 50);
    Label("NoticeBannerText", banner, 100);
    Ref<GameObject> panel = Node("NoticePanel", s.root, 0, 0, 300, 60);
    Node("NoticePanelIcon", panel, 0, 0, 40, 40)->AddComponent<Image>();
    Label("NoticePanelText", panel, 50);
    // The tip texts the binding step counts slots by.
    s.window->tipTexts = System::Array<Ref<Text>>::New(2);
    s.window->Setup();
    return s;
}
} // namespace WindowFixtures
