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
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/InputField.h"
#include "ScriptingAPI/UI/Masks.h"
#include "ScriptingAPI/UI/ScrollRect.h"
#include "ScriptingAPI/UI/Text.h"
#include "ScriptingAPI/UI/Selectable.h"
#include "Tests/Support/BuiltinResources/BuiltinResourceFileMount.h"
#include "Tests/Support/TestFolders.h"
#include "Tests/Support/UI/UITestSupport.h"
#include "Tools/Content/PlayerEngine.h"
#include "Tools/GameSample/GameSampleRoleUi.h"

#include <gtest/gtest.h>

#include <filesystem>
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
    Ref<Game::Ui::UIManager> manager;
};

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
