// Window 46 from any bytes: a dialogue script (its steps' kinds, styles and text ids), then the
// server's script dialogue (18,22) that opens it over any payload, through the game's own handler,
// then the player's taps and the frames between them. The input: a step count byte (modulo 9),
// each step as a kind, a style, a text count (modulo 6) and that many text bytes (text 92000 plus
// the byte, 0 for none); a payload length byte and the payload; then one byte a tap: advance,
// skip, a choice 0-4, a frame, frames until the speakers' models are in (or not found), a skipping
// state code (channel 7), or the dialogue opened again.
// Nothing may throw; the step shown stays inside the script, and a window that is not waiting for
// its models has a script of its own or none.

#include "Game/Assets/PathUtil.h"
#include "Game/Behaviour/CoroutineMgr.h"
#include "Game/Characters/CharacterModelManager.h"
#include "Game/Data/ConfigTables.h"
#include "Game/Data/Rows/DialogueRows.h"
#include "Game/Data/Rows/EffectRows.h"
#include "Game/Data/Rows/TextRows.h"
#include "Game/EventScripts/EventScriptSystem.h"
#include "Game/Foundation/BundleCatalog.h"
#include "Game/Foundation/ReplySink.h"
#include "Game/Loading/AssetMgr.h"
#include "Game/MainScreen/Dialogue/TypewriterText.h"
#include "Game/MainScreen/Dialogue/Win46View.h"
#include "Game/Network/NetManager.h"
#include "Game/Player/PlayerData.h"
#include "Game/UI/GameUi.h"
#include "Game/UI/Hub/EventHub.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "ScriptingAPI/Core/GameObject.h"
#include "ScriptingAPI/Core/Transform.h"
#include "ScriptingAPI/UI/Buttons.h"
#include "ScriptingAPI/UI/Text.h"
#include "Tests/Fuzz/FuzzFault.h"
#include "Tests/Support/GameBehaviour/BehaviourTestSupport.h"
#include "Tests/Support/GameLoading/LoadingTestSource.h"
#include "Tests/Support/GameUi/Win46ViewScene.h"
#include "Tests/Support/TestFolders.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

// The speakers' models are made of renderers.
const bool gDialogueFuzzClassesRegistered = BehaviourTest::AddClassRegistration(&RegisterShaderClasses) &&
                                            BehaviourTest::AddClassRegistration(&RegisterRendererClasses);

namespace
{
using namespace Game;
using System::Ref;
using System::String;
using ZorvoEngine::GameObject;
using ZorvoEngine::UI::Button;
using ZorvoEngine::UI::Text;

constexpr int32_t kScriptId = 9001;
constexpr int32_t kOtherScriptId = 9002;
constexpr int32_t kFirstText = 92000;

void Expect(bool ok, const char* what, int64_t value) { FuzzFault::Expect("DialogueWindowFuzzer", ok, what, value); }

// The window's tree as its prefab binds it, shown.
Ref<Win46View> BuildWindow()
{
    Ref<Win46View> w = Win46Test::BuildWindow();
    w->get_gameObject()->SetActive(true);
    return w;
}

// The game UI of the harness: window 46 is the harness's window; navigating to it shows the
// dialogue with the arguments; everything else goes nowhere.
class DialogueFuzzUi final : public IGameUi
{
public:
    void ShowMessage(const Ref<String>&, int32_t) override {}
    void ShowDialog(const Ref<String>&, const Ref<String>&, const Ref<String>&, std::function<void()>, int32_t) override {}
    void HideMessageBox() override {}
    void Open(int32_t id, const std::vector<int32_t>& args) override { Navigate(id, args); }
    void Close(int32_t) override {}
    void Navigate(int32_t id, const std::vector<int32_t>& args) override
    {
        if (id != Win46View::kWindowId || !window)
            return;
        WindowArgs a = System::Array<int32_t>::New(static_cast<int32_t>(args.size()));
        for (size_t i = 0; i < args.size(); ++i)
            (*a)[static_cast<int32_t>(i)] = args[i];
        window->ShowWithParams(a);
    }
    bool IsShown(int32_t id) override { return id == Win46View::kWindowId; }
    void Back() override {}
    void BackTo(int32_t) override {}
    void ReplaceTop(int32_t, const std::vector<int32_t>&) override {}
    Ref<System::Object> GetWindow(int32_t id) override
    {
        return id == Win46View::kWindowId ? Ref<System::Object>(window.Get()) : Ref<System::Object>(m_Other);
    }
    void CloseAll() override {}

    Ref<Win46View> window;

private:
    Ref<System::Object> m_Other = String::New("window");
};

struct Scene
{
    LoadingTest::Source source;
    DialogueFuzzUi* ui = nullptr;
    Scene()
    {
        BehaviourTest::StartEngine();
        NetManager::RegisterHandlers();
        // An empty catalogue in a folder of the run's own (removed when the program ends): the
        // speakers' models find nothing and their loads end.
        const std::filesystem::path root(LoadingTest::NewGameFolders("dialogue-window-fuzz"));
        LoadingTest::InstallWithoutBundles(source);
        LoadingTest::ServePackagedAssets(source, {});
        auto texts = ConfigTables::TextTable::New();
        for (int32_t i = 1; i < 256; ++i)
            texts->Add(kFirstText + i, String::New("line " + std::to_string(i) + " <color=#F82323FF>red</color>"));
        texts->Add(Win46View::kSkipText, String::New("Skip"));
        texts->Add(Win46View::kSkipTextWithJump, String::New("Skip to the choice"));
        ConfigTables::SetTextTable(texts);
        ConfigTables::BuildEffectDisplayTable(System::Array<EffectDisplayRow>::From({EffectDisplayRow{}}));
        EffectRow speaker = NewRecord<EffectRow>();
        speaker.id = 1;
        speaker.value12 = -2000;
        speaker.value13 = 500;
        ConfigTables::BuildEffectTable(System::Array<EffectRow>::From({speaker}));
        ui = new DialogueFuzzUi();
        SetGameUi(ui);
        ui->window = BuildWindow();
    }
};

// Frames while the window waits for its speakers' models (a bounded number).
int UntilReady(Win46View& w)
{
    int frames = 0;
    for (; frames < 400 && w.IsBusy(); ++frames)
        BehaviourTest::Frames(1);
    return frames;
}

void CheckShape(const Win46View& w)
{
    const DialogueScriptRow& script = w.Script();
    const int32_t steps = script.steps ? script.steps->GetLength() : 0;
    Expect(w.StepIndex() >= 0 && w.StepIndex() <= steps, "step index outside the script", w.StepIndex());
    Expect(script.id == 0 || script.id == kScriptId || script.id == kOtherScriptId, "a script the table does not hold",
           script.id);
}

DialogueScriptRow ReadScript(const uint8_t* data, size_t size, size_t& at)
{
    auto next = [&]() -> uint8_t { return at < size ? data[at++] : 0; };
    DialogueScriptRow row = NewRecord<DialogueScriptRow>();
    row.id = kScriptId;
    const int32_t count = next() % 9;
    row.steps = System::Array<DialogueStep>::New(count);
    for (int32_t s = 0; s < count; ++s)
    {
        DialogueStep step = NewRecord<DialogueStep>();
        step.kind = next();
        step.style = next();
        const int32_t texts = next() % 6;
        step.textIds = System::Array<int32_t>::New(texts);
        for (int32_t t = 0; t < texts; ++t)
        {
            const uint8_t b = next();
            (*step.textIds)[t] = b == 0 ? 0 : kFirstText + b;
        }
        (*row.steps)[s] = step;
    }
    return row;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Scene* scene = new Scene();
    Win46View& w = *scene->ui->window;

    // The input's script under both ids (the second for the other gender), a fresh player and
    // event script state, the window closed.
    size_t at = 0;
    DialogueScriptRow script = ReadScript(data, size, at);
    DialogueScriptRow other = script;
    other.id = kOtherScriptId;
    ConfigTables::BuildDialogueScriptTable(System::Array<DialogueScriptRow>::From({script, other}));
    ReplySink::ResetSeams();
    PlayerData::Release();
    EventScriptSystem::Release();
    w.Reset();

    // The server's script dialogue over the payload.
    size_t length = 0;
    if (at < size)
    {
        const size_t wanted = data[at++];
        length = std::min<size_t>(wanted, size - at);
    }
    NetMessage m;
    m.Main = 18;
    m.Sub = 22;
    m.Payload.Data = System::Array<uint8_t>::New(static_cast<int32_t>(length));
    if (length > 0)
        std::memcpy(m.Payload.Data->Data(), data + at, length);
    m.Payload.Length = static_cast<int32_t>(length);
    at += length;
    try
    {
        NetManager::Queue()->HandlerAt(18, 22)(m);
        CheckShape(w);
        for (; at < size; ++at)
        {
            switch (data[at] % 11)
            {
            case 0: w.OnAdvanceClick(); break;
            case 1: w.OnSkipClick(); break;
            case 2:
            case 3:
            case 4:
            case 5:
            case 6: w.Choose(data[at] % 11 - 2); break;
            case 7: BehaviourTest::Frames(1); break;
            case 8: UntilReady(w); break;
            case 9: EventHub::Instance()->DispatchStateCode(5 + data[at] / 11 % 2); break;
            default:
                m.Payload.Pos = 0;
                NetManager::Queue()->HandlerAt(18, 22)(m);
                break;
            }
            CheckShape(w);
        }
        UntilReady(w);
        CheckShape(w);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "DialogueWindowFuzzer: threw: %s\n", e.what());
        std::abort();
    }
    // The dialogue ends with the input: the window resets, the coroutines it started stop.
    w.Reset();
    CoroutineMgr::StopAll();
    BehaviourTest::Frames(1);
    ReplySink::Take();
    return 0;
}

#ifdef DIALOGUE_WINDOW_SEEDS
// The seed writer: the game sample's dialogue scripts (the DialogueScriptRow table of its content
// description) each with every script dialogue (18,22) of the test server's scenarios, then the
// taps that play it to its end: advances and frames to its choice, each choice in turn, a skip.
#include "Tests/Fuzz/GameUi/ContentTableRows.h"
#include "Tests/Fuzz/ScenarioFrames.h"

namespace
{
// The script in the harness's bytes (text ids as their offset from the harness's first text).
void PutScript(std::vector<uint8_t>& out, const DialogueScriptRow& row)
{
    const int32_t steps = row.steps ? std::min(row.steps->GetLength(), 8) : 0;
    out.push_back(static_cast<uint8_t>(steps));
    for (int32_t s = 0; s < steps; ++s)
    {
        const DialogueStep& step = (*row.steps)[s];
        out.push_back(step.kind);
        out.push_back(step.style);
        const int32_t texts = step.textIds ? std::min(step.textIds->GetLength(), 5) : 0;
        out.push_back(static_cast<uint8_t>(texts));
        for (int32_t t = 0; t < texts; ++t)
        {
            const int32_t id = (*step.textIds)[t];
            const bool near = id > kFirstText && id - kFirstText < 256;
            out.push_back(id == 0 ? 0 : static_cast<uint8_t>(near ? id - kFirstText : 1 + id % 255));
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: %s FOLDER CONTENT_JSON SCENARIO...\n", argv[0]);
        return 2;
    }
    Ref<System::Array<DialogueScriptRow>> rows;
    try
    {
        rows = ContentTableRows::Read<DialogueScriptRow>(argv[2], "DialogueScriptRow");
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    std::vector<std::vector<uint8_t>> payloads;
    for (int a = 3; a < argc; ++a)
    {
        std::vector<Tools::ScenarioFrame> frames;
        if (!FuzzSeeds::ScenarioFrames(argv[a], frames))
            return 1;
        for (const Tools::ScenarioFrame& f : frames)
            if (f.main == 18 && f.sub == 22)
                payloads.push_back(std::vector<uint8_t>(f.payload.begin(), f.payload.end()));
    }
    if (!rows || rows->GetLength() == 0 || payloads.empty())
    {
        std::fprintf(stderr, "no dialogue script or no script dialogue to seed with\n");
        return 1;
    }
    int written = 0;
    for (int32_t r = 0; r < rows->GetLength(); ++r)
        for (const std::vector<uint8_t>& payload : payloads)
            for (uint8_t choice = 2; choice <= 6; ++choice)
            {
                std::vector<uint8_t> seed;
                PutScript(seed, (*rows)[r]);
                seed.push_back(static_cast<uint8_t>(std::min<size_t>(payload.size(), 255)));
                seed.insert(seed.end(), payload.begin(), payload.begin() + std::min<std::ptrdiff_t>(payload.size(), 255));
                // Frames for the models, an advance a step, then the choice (or a skip after it).
                for (int step = 0; step < 4; ++step)
                    seed.insert(seed.end(), {8, 8, 0});
                seed.push_back(choice);
                seed.insert(seed.end(), {1, 7, 10, 8, 9});
                std::ofstream out(std::string(argv[1]) + "/script-" + std::to_string(r) + "-" + std::to_string(++written),
                                  std::ios::binary);
                out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
                if (!out)
                    return 1;
            }
    return 0;
}
#endif
