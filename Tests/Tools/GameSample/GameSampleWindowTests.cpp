// Every window prefab of the game sample loads as the window manager loads it: from its bundle's
// stored file, copied, carrying a window whose set-up runs and whose name reads the id the prefab is
// named for; the message box has each of its six layouts. (Which windows the sample must have is
// check_sample_reach.py's: every one its content, cells and replies can open.)
#include "Game/UI/Framework/UIManager.h"
#include "Game/UI/Framework/UIWindow.h"
#include "Game/Login/Windows/RoleCreateWindow.h"
#include "Game/UI/Windows/MessageBoxWindow.h"
#include "Platform/Managed/Exception.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/ObjectModel/GlobalManagers.h"
#include "Runtime/ObjectModel/PPtr.h"
#include "Runtime/Serialization/PersistentManager.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "ScriptingAPI/Events/ZorvoEvent.h"
#include "ScriptingAPI/Bindings/CanvasRendererBindings.h"
#include "ScriptingAPI/Bindings/ComponentBindings.h"
#include "ScriptingAPI/Bindings/RectTransformBindings.h"
#include "ScriptingAPI/Bindings/SpriteBindings.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/EventReceivers.h"
#include "ScriptingAPI/UI/Graphic.h"
#include "ScriptingAPI/UI/Image.h"
#include "ScriptingAPI/UI/Layout.h"
#include "ScriptingAPI/UI/UIHelpers.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/Content/PlayerEngine.h"
#include "Tools/GameSample/makers/GameSampleRoleUi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
using System::Ref;

// The sample's windows loaded once in the process, as the player loads them once: each bundle's
// file loaded whole, each window prefab copied, set up and registered with a window manager; what
// went wrong, and the ids that loaded.
struct LoadedSample
{
    std::vector<std::string> failures;
    std::set<int32_t> ids;
    // Controls a picture in front of them covers, with the picture.
    std::vector<std::string> covered;
    Ref<Game::Ui::UIManager> manager;
};

// ---- Controls covered by a picture laid in front of them ----
// A graphic that takes raycasts drawn after a control (later in the tree, not the control's child)
// takes the taps on the part of the control it covers: the tap goes to the graphic and up its own
// parents, not to the control. Judged within one window's tree, as the window shows it: a cover
// counts only when it shows whenever the control shows (no hidden object between the two's common
// parent and the cover), and each rectangle is cut to the masks above it (a row scrolled out of its
// list's viewport is not there to be tapped).
struct CoveredControl
{
    std::string control;
    std::string cover;
    float share; // of the control's rectangle, 0-1
};

struct Box
{
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float Area() const { return std::max(0.0f, maxX - minX) * std::max(0.0f, maxY - minY); }
    Box Cut(const Box& o) const { return {std::max(minX, o.minX), std::max(minY, o.minY), std::min(maxX, o.maxX), std::min(maxY, o.maxY)}; }
};

std::string TreePath(const Ref<ZorvoEngine::Transform>& t)
{
    std::string path = t->get_gameObject()->get_name()->ToUtf8();
    for (Ref<ZorvoEngine::Transform> at = t->get_parent(); at.Get() && at->get_parent().Get(); at = at->get_parent())
        path = at->get_gameObject()->get_name()->ToUtf8() + "/" + path;
    return path;
}

// The part of a control's rectangle a covering graphic may take before the control counts as covered.
constexpr float kCoveredShare = 0.25f;
// A picture laid wholly on a control, from this share of it up.
constexpr float kLaidOnShare = 0.05f;
constexpr int32_t kGrid = 10;

std::vector<CoveredControl> CoveredControls(const Ref<ZorvoEngine::GameObject>& root)
{
    using namespace ZorvoEngine;
    using namespace ZorvoEngine::UI;
    struct Node
    {
        Ref<Transform> transform;
        int32_t parent = -1;
        int32_t end = 0; // one past the last of its children, in drawing order
        bool active = true;
        bool blocks = true; // no canvas group above it lets raycasts through
        Box box;
        bool placed = false;
    };
    // The window as laid out: rows and tabs of a layout group in their places.
    if (Ref<RectTransform> rect = System::As<RectTransform>(root->get_transform()); rect.Get())
        LayoutPass::RunLayoutNow(rect);
    std::vector<Node> nodes;
    auto enabled = [](const Ref<Component>& c) {
        Ref<ZorvoEngine::Behaviour> b = System::As<ZorvoEngine::Behaviour>(c);
        return !b.Get() || BehaviourAPI::get_enabled(b);
    };
    // Depth first in drawing order: a later node is drawn over an earlier one that is not its parent.
    std::function<void(const Ref<Transform>&, int32_t, Box, bool, bool)> visit = [&](const Ref<Transform>& t, int32_t parent, Box clip,
                                                                                      bool clipped, bool blocks) {
        const int32_t index = int32_t(nodes.size());
        nodes.push_back({});
        Node node;
        node.transform = t;
        node.parent = parent;
        node.active = parent < 0 || t->get_gameObject()->get_activeSelf();
        if (Ref<CanvasGroup> group = t->get_gameObject()->GetComponent<CanvasGroup>(); group.Get() && enabled(Ref<Component>(group.Get())))
            blocks = blocks && group->get_blocksRaycasts();
        node.blocks = blocks;
        if (Ref<RectTransform> rect = System::As<RectTransform>(t); rect.Get())
        {
            Ref<System::Array<Vector3>> corners = System::Array<Vector3>::New(4);
            rect->GetWorldCornerPoints(corners.Get());
            Box b{corners->Data()[0].x, corners->Data()[0].y, corners->Data()[0].x, corners->Data()[0].y};
            for (int32_t i = 1; i < 4; ++i)
                b = {std::min(b.minX, corners->Data()[i].x), std::min(b.minY, corners->Data()[i].y), std::max(b.maxX, corners->Data()[i].x),
                     std::max(b.maxY, corners->Data()[i].y)};
            node.box = clipped ? b.Cut(clip) : b;
            node.placed = true;
            const Ref<GameObject> o = t->get_gameObject();
            Ref<Rect2DMask> rectMask = o->GetComponent<Rect2DMask>();
            Ref<Mask> mask = o->GetComponent<Mask>();
            if ((rectMask.Get() && enabled(Ref<Component>(rectMask.Get()))) || (mask.Get() && enabled(Ref<Component>(mask.Get()))))
            {
                clip = clipped ? b.Cut(clip) : b;
                clipped = true;
            }
        }
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            visit(t->GetChild(i), index, clip, clipped, blocks);
        node.end = int32_t(nodes.size());
        nodes[size_t(index)] = node;
    };
    visit(root->get_transform(), -1, Box{}, false, true);

    auto takesClicks = [&](const Ref<GameObject>& o) {
        Ref<System::List<Ref<Component>>> components = System::New<System::List<Ref<Component>>>();
        o->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            const Ref<Component> c = (*components)[i];
            if (!enabled(c))
                continue;
            if (Ref<Selectable> s = System::As<Selectable>(c); s.Get())
            {
                if (s->CanInteract())
                    return true;
            }
            else if (AsInterface<IPointerClickReceiver>(c).GetObject() != nullptr)
                return true;
        }
        return false;
    };
    auto takesRaycasts = [&](const Node& n) {
        if (!n.blocks || !n.placed || n.box.Area() <= 0)
            return false;
        Ref<Graphic> g = n.transform->get_gameObject()->GetComponent<Graphic>();
        return g.Get() && enabled(Ref<Component>(g.Get())) && g->get_receivesRaycasts();
    };
    auto holdsControls = [&](int32_t branch) {
        const Node& b = nodes[size_t(branch)];
        for (int32_t i = branch; i < b.end; ++i)
            if (nodes[size_t(i)].active && takesClicks(nodes[size_t(i)].transform->get_gameObject()))
                return true;
        return false;
    };
    // Two branches that each hold a part of their own laid on one rectangle are pages of their
    // parent (a list of lines, a list of members), shown one at a time.
    auto pages = [&](int32_t a, int32_t b) {
        const Node& x = nodes[size_t(a)];
        const Node& y = nodes[size_t(b)];
        if (x.end - a < 2 || y.end - b < 2 || !x.placed || !y.placed)
            return false;
        const float both = x.box.Cut(y.box).Area();
        return both > 0.9f * x.box.Area() && both > 0.9f * y.box.Area();
    };
    std::vector<CoveredControl> found;
    for (int32_t c = 0; c < int32_t(nodes.size()); ++c)
    {
        const Node& control = nodes[size_t(c)];
        const float area = control.placed ? control.box.Area() : 0;
        if (area <= 0 || !takesClicks(control.transform->get_gameObject()))
            continue;
        std::vector<bool> above(nodes.size(), false); // the control's parents
        for (int32_t p = control.parent; p >= 0; p = nodes[size_t(p)].parent)
            above[size_t(p)] = true;
        std::vector<int32_t> covers; // the graphics in front of the control that take raycasts over it
        for (int32_t g = control.end; g < int32_t(nodes.size()); ++g)
        {
            const Node& cover = nodes[size_t(g)];
            if (!takesRaycasts(cover))
                continue;
            // Shown together: every object from the common parent down to each of the two shown. The
            // branch of the common parent the cover lies in: when it holds controls of its own, it is
            // another panel, which the window shows in place of the control's (a page, a tab, victory
            // or defeat), and which of them shows is the window's code's to say, not the tree's.
            bool shown = true;
            int32_t branch = g;
            for (int32_t at = g; at >= 0 && !above[size_t(at)]; at = nodes[size_t(at)].parent)
            {
                shown = shown && nodes[size_t(at)].active;
                branch = at;
            }
            const int32_t common = nodes[size_t(branch)].parent;
            int32_t own = c; // the branch of the common parent the control lies in
            for (int32_t at = c; at >= 0 && at != common; at = nodes[size_t(at)].parent)
            {
                shown = shown && nodes[size_t(at)].active;
                own = at;
            }
            if (!shown || holdsControls(branch) || pages(own, branch))
                continue;
            if (control.box.Cut(cover.box).Area() > 0)
                covers.push_back(g);
        }
        // The share of the control under one cover or another, read on a grid of points over it.
        int32_t under = 0;
        std::vector<bool> takes(covers.size(), false);
        for (int32_t i = 0; i < kGrid; ++i)
            for (int32_t j = 0; j < kGrid; ++j)
            {
                const float x = control.box.minX + (float(i) + 0.5f) / kGrid * (control.box.maxX - control.box.minX);
                const float y = control.box.minY + (float(j) + 0.5f) / kGrid * (control.box.maxY - control.box.minY);
                bool hit = false;
                for (size_t k = 0; k < covers.size(); ++k)
                {
                    const Box& b = nodes[size_t(covers[k])].box;
                    if (x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY)
                        hit = takes[k] = true;
                }
                under += hit ? 1 : 0;
            }
        // And its points a quarter and three quarters across and down, where a finger aims at a
        // row's parts: one of them under a cover loses the taps there even when the cover is small.
        bool quarter = false;
        for (float fx : {0.25f, 0.75f})
            for (float fy : {0.25f, 0.75f})
            {
                const float x = control.box.minX + fx * (control.box.maxX - control.box.minX);
                const float y = control.box.minY + fy * (control.box.maxY - control.box.minY);
                for (size_t k = 0; k < covers.size(); ++k)
                {
                    const Box& b = nodes[size_t(covers[k])].box;
                    if (x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY)
                        quarter = takes[k] = true;
                }
            }
        // And a picture laid on it, wholly inside it and not a speck (a row's portrait, an icon on a
        // button): a finger aims at such a picture first, whatever share of the control it covers.
        bool laidOn = false;
        for (size_t k = 0; k < covers.size(); ++k)
        {
            const Box& b = nodes[size_t(covers[k])].box;
            const bool inside = b.minX >= control.box.minX - 0.5f && b.maxX <= control.box.maxX + 0.5f &&
                                b.minY >= control.box.minY - 0.5f && b.maxY <= control.box.maxY + 0.5f;
            if (inside && b.Area() >= kLaidOnShare * area)
                laidOn = takes[k] = true;
        }
        const float share = float(under) / float(kGrid * kGrid);
        if (share <= kCoveredShare && !quarter && !laidOn)
            continue;
        std::string names;
        for (size_t k = 0; k < covers.size(); ++k)
            if (takes[k])
                names += (names.empty() ? "" : ", ") + TreePath(nodes[size_t(covers[k])].transform);
        found.push_back({TreePath(control.transform), names, share});
    }
    return found;
}

std::string LoadWindows(const std::string& folder, const std::string& bundle, const GameSampleRoleUiFile& built,
                        Game::Ui::UIManager& manager, LoadedSample& out)
{
    const std::string file = folder + "/" + std::filesystem::path(bundle).filename().string();
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(built.bytes.data()), std::streamsize(built.bytes.size()));
    std::vector<int> instances;
    GetPersistentManager().GetInstanceIDForFileObject(file, built.prefabs.front().second);
    if (!GetPersistentManager().LoadFileCompletely(file, nullptr, instances, kLoadFileDefault))
        return bundle + ": the file cannot be loaded";
    static const std::regex prefabPath(R"(.*/wn(\d{3})\.prefab)");
    for (const auto& [path, localID] : built.prefabs)
    {
        std::smatch m;
        if (!std::regex_match(path, m, prefabPath))
            continue;
        const int32_t id = std::stoi(m[1]);
        const std::string where = bundle + ": " + path + ": ";
        ::Object* native = PPtr<::Object>(GetPersistentManager().GetInstanceIDForFileObject(file, localID));
        Ref<ZorvoEngine::GameObject> prefab =
            native ? System::As<ZorvoEngine::GameObject>(Ref<System::Object>(GetScriptingObjectOf(native))) : nullptr;
        if (!prefab)
        {
            out.failures.push_back(where + "the prefab is not a loaded game object");
            continue;
        }
        Ref<ZorvoEngine::GameObject> copy =
            System::As<ZorvoEngine::GameObject>(ZorvoEngine::Object::Instantiate(Ref<ZorvoEngine::Object>(prefab.Get())));
        manager.SetParentToLayer(copy, 2);
        Ref<Game::UIWindow> window = copy->GetComponent<Game::UIWindow>();
        if (!window)
        {
            out.failures.push_back(where + "the prefab carries no window");
            continue;
        }
        try
        {
            window->Setup();
        }
        catch (const System::ManagedException& e)
        {
            out.failures.push_back(where + "the window's set-up fails: " + e.what());
            continue;
        }
        if (window->GetWindowId() != id)
            out.failures.push_back(where + "the window reads id " + std::to_string(window->GetWindowId()));
        manager.RegisterWindow(window);
        out.ids.insert(id);
        // Every button's stored call reaches a method its target has: a call of a method the
        // target's class does not offer does nothing when tapped.
        Ref<System::Array<Ref<ZorvoEngine::UI::Button>>> buttons = copy->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Button>(true);
        for (int32_t b = 0; buttons.Get() && b < buttons->GetLength(); ++b)
        {
            const Ref<ZorvoEngine::UI::Button> button = (*buttons)[b];
            ZorvoEngine::PersistentListenerList* calls = button->get_clickEvent()->PersistentEntries();
            for (int32_t c = 0; calls != nullptr && c < calls->get_Count(); ++c)
            {
                const Ref<ZorvoEngine::PersistentListener> call = calls->get_Item(c);
                const std::string method = call->m_MethodName.Get() ? call->m_MethodName->ToUtf8() : std::string();
                System::Object* target = call->m_Target.Get();
                if (target == nullptr || target->m_Class->FindMethod(method.c_str()) == nullptr)
                    out.failures.push_back(where + button->get_gameObject()->get_name()->ToUtf8() + " calls " + method +
                                           (target ? " which its target does not have" : " on no target"));
            }
        }
        // Every list is clipped to its viewport: rows scrolled or dragged past it would be drawn
        // over what lies beside the list (a title, the row below it).
        Ref<System::Array<Ref<ZorvoEngine::UI::ScrollRect>>> lists = copy->GetComponentsInSelfAndChildren<ZorvoEngine::UI::ScrollRect>(true);
        for (int32_t l = 0; lists.Get() && l < lists->GetLength(); ++l)
        {
            const Ref<ZorvoEngine::UI::ScrollRect> list = (*lists)[l];
            Ref<ZorvoEngine::GameObject> view = list->get_viewport() ? list->get_viewport()->get_gameObject() : list->get_gameObject();
            if (!view->GetComponent<ZorvoEngine::UI::Rect2DMask>() && !view->GetComponent<ZorvoEngine::UI::Mask>())
                out.failures.push_back(where + "the list " + list->get_gameObject()->get_name()->ToUtf8() + " is not clipped to its viewport");
        }
        for (const CoveredControl& c : CoveredControls(copy))
            out.covered.push_back(where + c.control + " lies under " + c.cover + " (" + std::to_string(int(c.share * 100)) + "% of it)");
        if (id == Game::MessageBoxWindow::kWindowId)
        {
            // A layout missing from the box would show as its shade alone.
            const Ref<Game::MessageBoxWindow> box = System::As<Game::MessageBoxWindow>(window);
            if (!box || !(box->plainRoot && box->amountRoot && box->itemsRoot && box->itemAmountRoot && box->checkBoxItem.root &&
                          box->input.root && box->itemAmountSlider && box->itemAmountButtonB && box->checkBoxItem.checkBox &&
                          box->input.input))
                out.failures.push_back(where + "the message box lacks one of its six layouts");
            // The input layout's hint stands in its field while the field is empty, not under a text.
            else if (Ref<ZorvoEngine::UI::Graphic>(box->input.hint.Get()) != box->input.input->get_placeholder())
                out.failures.push_back(where + "the input layout's hint is not its field's placeholder");
        }
    }
    return std::string();
}


const LoadedSample& Sample()
{
    static LoadedSample sample;
    static bool loaded = false;
    if (loaded)
        return sample;
    loaded = true;
    UITest::StartEngine();
    RegisterPlayerScriptClasses();
    static BuiltinResourceFileMount builtin;
    std::string error;
    if (!builtin.Mount(&error))
    {
        sample.failures.push_back("the built-in resources cannot be mounted: " + error);
        return sample;
    }
    if (GetMonoManager() == nullptr)
    {
        ::Object* mono = ProduceObject(ClassID_MonoManager, 0, kMemBaseObject, 0);
        mono->ResetToDefaults();
        SetManagerInSlot(kMonoManager, mono);
    }
    GetMonoManager()->m_AssemblyNames = {"ZorvoEngine.dll", "ZorvoEngine.UI.dll", "Assembly-CSharp.dll"};
    const std::map<std::string, GameSampleRoleUiFile> bundles = BuildGameSampleBundleFiles(&error);
    if (bundles.empty())
    {
        sample.failures.push_back("the sample's content cannot be built: " + error);
        return sample;
    }
    Game::Ui::UIManager::ResetStaticsForTests();
    static Ref<ZorvoEngine::GameObject> managerObject = System::New<ZorvoEngine::GameObject>(System::String::New("UIManager"));
    Ref<Game::Ui::UIManager> manager = managerObject->AddComponent<Game::Ui::UIManager>();
    manager->Setup();
    sample.manager = manager;
    const std::string folder = NewTestFolder("zorvo-sample-windows");
    for (const auto& [output, bundle] : bundles)
        if (!bundle.prefabs.empty())
            if (std::string failure = LoadWindows(folder, output, bundle, *manager, sample); !failure.empty())
                sample.failures.push_back(failure);
    // The objects are loaded: their files are not read again.
    std::filesystem::remove_all(folder);
    return sample;
}
} // namespace

TEST(GameSampleWindows, EveryWindowOfTheSampleLoadsSetsUpAndReadsItsId)
{
    const LoadedSample& sample = Sample();
    for (const std::string& failure : sample.failures)
        ADD_FAILURE() << failure;
    // The windows of the login path, the main window, the shop and its item preview among them.
    for (int32_t id : {1, 2, 3, 4, 5, 80, 89, 101, 102})
        EXPECT_TRUE(sample.ids.count(id)) << "window " << id;
    EXPECT_GT(sample.ids.size(), 90u);
}

// Every control of every window takes the taps on it: no picture that takes raycasts, drawn in front
// of it and not part of it, covers more than a quarter of it or one of its points a quarter and three
// quarters across and down, or lies on it whole (a portrait on a row).
TEST(GameSampleWindows, NoPictureInFrontOfAControlTakesItsTaps)
{
    const LoadedSample& sample = Sample();
    for (const std::string& c : sample.covered)
        ADD_FAILURE() << c;
}

// The check on a small window: a row's button with a picture laid beside it, in the cases that take
// its taps and those that do not.
TEST(GameSampleWindows, APictureLaidOverAButtonIsFoundAndOnlyThen)
{
    (void)Sample(); // the engine started as for the windows
    using namespace ZorvoEngine;
    auto node = [](const char* name, const Ref<Transform>& parent, Vector2 at, Vector2 size) {
        Ref<GameObject> o = System::New<GameObject>(System::String::New(name));
        Ref<RectTransform> rect = o->AddComponent<RectTransform>();
        if (parent.Get())
            rect->SetParent(parent, false);
        rect->set_anchorMin(Vector2{0.5f, 0.5f});
        rect->set_anchorMax(Vector2{0.5f, 0.5f});
        rect->set_sizeDelta(size);
        rect->set_anchoredPosition(at);
        return o;
    };
    enum Place { Beside, Pair, Child, Behind };
    struct Case
    {
        const char* what;
        Place place;
        Vector2 at, size; // the picture's, the row being 200 by 40 at the centre
        bool raycasts, shown, interactable, masked;
        bool covered;
        float share = 0.6f; // of the grid's hundred points, when covered
    } cases[] = {
        {"a picture over most of the row", Beside, {-40, 0}, {120, 40}, true, true, true, false, true},
        {"a picture reaching past the row's end, over a tenth of it", Beside, {-110, 0}, {40, 40}, true, true, true, false, false},
        {"a picture laid on a fifth of it (a row's portrait)", Beside, {-80, 0}, {40, 40}, true, true, true, false, true, 0.2f},
        {"a speck laid on it", Beside, {-80, 0}, {8, 8}, true, true, true, false, false},
        {"two such pictures, together over two fifths", Pair, {-80, 0}, {40, 40}, true, true, true, false, true, 0.4f},
        {"a small picture on a quarter point", Beside, {-50, 0}, {24, 24}, true, true, true, false, true, 0.06f},
        {"the picture a child of the row", Child, {-40, 0}, {120, 40}, true, true, true, false, false},
        {"the picture drawn before the row", Behind, {-40, 0}, {120, 40}, true, true, true, false, false},
        {"a picture that takes no taps", Beside, {-40, 0}, {120, 40}, false, true, true, false, false},
        {"a hidden picture", Beside, {-40, 0}, {120, 40}, true, false, true, false, false},
        {"a row that cannot be used", Beside, {-40, 0}, {120, 40}, true, true, false, false, false},
        {"the row scrolled out of its list", Beside, {-40, 0}, {120, 40}, true, true, true, true, false},
    };
    for (const Case& c : cases)
    {
        Ref<GameObject> window = node("Window", nullptr, {0, 0}, {800, 600});
        Ref<GameObject> list = node("List", window->get_transform(), {0, 0}, {800, 600});
        if (c.masked) // the list's viewport lies far from the row
        {
            System::As<RectTransform>(list->get_transform())->set_anchoredPosition(Vector2{0, 400});
            System::As<RectTransform>(list->get_transform())->set_sizeDelta(Vector2{800, 100});
            list->AddComponent<UI::Rect2DMask>();
        }
        auto picture = [&](const Ref<Transform>& parent) {
            Ref<GameObject> p = node("Picture", parent, c.at, c.size);
            p->AddComponent<CanvasRenderer>();
            p->AddComponent<UI::Image>()->set_receivesRaycasts(c.raycasts);
            p->SetActive(c.shown);
        };
        if (c.place == Behind)
            picture(list->get_transform());
        Ref<GameObject> row = node("Row", list->get_transform(), {0, 0}, {200, 40});
        if (c.masked) // the row keeps its place on the screen while its list moves away
            System::As<RectTransform>(row->get_transform())->set_anchoredPosition(Vector2{0, -400});
        row->AddComponent<CanvasRenderer>();
        row->AddComponent<UI::Image>();
        row->AddComponent<UI::Button>()->set_interactable(c.interactable);
        if (c.place == Child)
            picture(row->get_transform());
        else if (c.place == Beside)
            picture(list->get_transform());
        else if (c.place == Pair)
        {
            picture(list->get_transform());
            picture(list->get_transform());
            System::As<RectTransform>(list->get_transform()->GetChild(2))->set_anchoredPosition(Vector2{40, 0});
        }
        const std::vector<CoveredControl> found = CoveredControls(window);
        EXPECT_EQ(!found.empty(), c.covered) << c.what;
        if (!found.empty())
        {
            EXPECT_EQ(found[0].control, "List/Row") << c.what;
            EXPECT_EQ(found[0].cover, c.place == Pair ? "List/Picture, List/Picture" : "List/Picture") << c.what;
            EXPECT_NEAR(found[0].share, c.share, 0.01f) << c.what;
        }
        ObjectAPI::DestroyImmediate(Ref<ZorvoEngine::Object>(window.Get()));
    }
}

// Role creation's gender and path are each one choice: ticking a toggle of a row unticks the
// others of that row, whatever was ticked before, and the role goes out with the ticked one.
TEST(GameSampleWindows, RoleCreationPicksOneGenderAndOnePath)
{
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.manager);
    Ref<Game::RoleCreateWindow> window;
    ASSERT_TRUE(sample.manager->TryGetWindow(102, window));
    using ZorvoEngine::UI::Toggle;
    // The toggles join their groups as the shown window enables them.
    const Ref<ZorvoEngine::GameObject> root = window->get_gameObject();
    const bool wasActive = root->get_activeSelf();
    root->SetActive(true);
    const std::vector<Ref<Toggle>> genders = {window->genderToggle0, window->genderToggle1};
    const std::vector<Ref<Toggle>> paths = {window->choiceToggle0, window->choiceToggle1, window->choiceToggle2};
    for (const std::vector<Ref<Toggle>>* row : {&genders, &paths})
        for (const Ref<Toggle>& t : *row)
            ASSERT_TRUE(t && t->get_group()) << "a toggle of role creation belongs to no group";
    auto onCount = [](const std::vector<Ref<Toggle>>& row) {
        int n = 0;
        for (const Ref<Toggle>& t : row)
            n += t->get_checked() ? 1 : 0;
        return n;
    };
    struct Case
    {
        Ref<Toggle> ticked;
        uint8_t gender;
        uint8_t choice;
    };
    // The paths' toggles stand for choices 0, 1 and 2 in this order.
    const Case cases[] = {{window->genderToggle1, 1, 0}, {window->choiceToggle2, 1, 2}, {window->genderToggle0, 0, 2},
                          {window->choiceToggle1, 0, 1}, {window->genderToggle1, 1, 1}, {window->choiceToggle0, 1, 0}};
    for (const Case& c : cases)
    {
        c.ticked->set_checked(true);
        EXPECT_EQ(onCount(genders), 1);
        EXPECT_EQ(onCount(paths), 1);
        EXPECT_EQ(window->GetGender(), c.gender);
        EXPECT_EQ(window->GetChoice(), c.choice);
    }
    // A row keeps its one toggle on: the ticked one cannot be unticked to leave none.
    window->choiceToggle0->set_checked(false);
    EXPECT_EQ(onCount(paths), 1);
    root->SetActive(wasActive);
}

// Words the sample's windows show as they stand, where the window's code leaves them to the content:
// a button names the window it opens, a notice of an empty list has words.
TEST(GameSampleWindows, FixedWordsNameWhatTheyStandFor)
{
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.manager);
    struct Case
    {
        int32_t window;
        const char* object;
        const char* text;
    } cases[] = {
        {42, "GateButton", "Talents"},                       // it opens window 33, the talent tree
        {16, "EmptyNotice", "No general of this grade yet."}, // a grade tab without generals
    };
    for (const Case& c : cases)
    {
        Ref<Game::UIWindow> window = sample.manager->GetWindow(c.window);
        ASSERT_TRUE(window) << c.window;
        Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> texts =
            window->get_gameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(true);
        std::string found = "(no such object)";
        for (int32_t i = 0; texts.Get() && i < texts->GetLength(); ++i)
        {
            const Ref<ZorvoEngine::UI::Text> t = (*texts)[i];
            for (Ref<ZorvoEngine::Transform> at = t->get_transform(); at.Get(); at = at->get_parent())
                if (at->get_gameObject()->get_name()->ToUtf8() == c.object)
                {
                    found = t->get_text() ? t->get_text()->ToUtf8() : std::string();
                    break;
                }
            if (found != "(no such object)")
                break;
        }
        EXPECT_EQ(found, c.text) << "window " << c.window << ", " << c.object;
    }
}

// A chat bubble keeps its height: the longest message the chat's field takes, in any script, fits
// the widest bubble's text (shrunk to fit), and no more can be typed.
TEST(GameSampleWindows, TheLongestChatMessageFitsItsBubble)
{
    const LoadedSample& sample = Sample();
    ASSERT_TRUE(sample.manager);
    Ref<Game::UIWindow> chat = sample.manager->GetWindow(103);
    ASSERT_TRUE(chat);
    Ref<ZorvoEngine::UI::Text> message;
    Ref<ZorvoEngine::UI::InputField> field;
    Ref<System::Array<Ref<ZorvoEngine::UI::Text>>> texts = chat->get_gameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::Text>(true);
    for (int32_t i = 0; texts.Get() && i < texts->GetLength() && !message; ++i)
        if ((*texts)[i]->get_gameObject()->get_name()->ToUtf8() == "Message" &&
            (*texts)[i]->get_transform()->get_parent()->get_gameObject()->get_name()->ToUtf8() == "Bubble")
            message = (*texts)[i];
    Ref<System::Array<Ref<ZorvoEngine::UI::InputField>>> fields =
        chat->get_gameObject()->GetComponentsInSelfAndChildren<ZorvoEngine::UI::InputField>(true);
    for (int32_t i = 0; fields.Get() && i < fields->GetLength() && !field; ++i)
        if ((*fields)[i]->get_gameObject()->get_name()->ToUtf8() == "MessageInput")
            field = (*fields)[i];
    ASSERT_TRUE(message);
    ASSERT_TRUE(field);
    const int32_t limit = field->get_characterLimit();
    ASSERT_GT(limit, 0) << "the chat's field takes a message of any length, which its bubble cuts";
    // As the bubble lays it out for a long message: the widest bubble, 400 less its margins, and 40 high.
    message->get_rectTransform()->set_sizeDelta(ZorvoEngine::Vector2{360, 40});
    auto repeat = [limit](const std::u16string& unit) {
        std::u16string text;
        while (text.size() + unit.size() <= size_t(limit))
            text += unit;
        return text;
    };
    const std::u16string cases[] = {
        repeat(u"ahovcjqxelszgnubipwdkryfmt"),       // Latin with no blank to break at
        repeat(u"\u4e09\u56fd\u6f14\u4e49"),          // ideographs
        repeat(u"Caf\u00e9 \u4e09\u56fd"),            // a mix with blanks
        repeat(u"WMWMWMWMWM"),                        // the widest Latin letters
        repeat(u"\U0001F600\U0001F3EF"),              // emoji, two code units each
    };
    ZorvoEngine::UI::VertexHelper& helper = ZorvoEngine::UI::Graphic::SharedVertexHelper();
    for (const std::u16string& text : cases)
    {
        message->set_text(System::String::New(text));
        message->OnPopulateMesh(helper);
        EXPECT_TRUE(message->LastLayoutFitted()) << System::String::New(text)->ToUtf8();
    }
    helper.Clear();
    message->set_text(System::String::Empty());
}
