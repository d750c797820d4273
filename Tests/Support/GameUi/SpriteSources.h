#pragma once
// Sprite tables the game's window tests install in place of the game's atlas.

#include "Game/Text/GameSprites.h"
#include "ScriptingAPI/Bindings/ObjectBindings.h"
#include "Tests/Support/UI/UIScene.h"

#include <map>
#include <string>

namespace GameUiTest
{
// Sprites made on demand, one per name, `size` pixels square; named as asked when `named`. A null
// name has none.
class MadeSprites final : public Game::ISpriteSource
{
public:
    explicit MadeSprites(int size = 8, bool named = false) : m_Size(size), m_Named(named) {}
    System::Ref<System::Object> GetSprite(const System::Ref<System::String>& name) override
    {
        if (!name)
            return nullptr;
        System::Ref<ZorvoEngine::Sprite>& sprite = byName[name->ToUtf8()];
        if (!sprite)
        {
            sprite = UITest::MakeSprite(m_Size, m_Size, ZorvoEngine::Rect::Make(0, 0, float(m_Size), float(m_Size)));
            if (m_Named)
                ZorvoEngine::ObjectAPI::set_name(System::Ref<ZorvoEngine::Object>(sprite.Get()), name);
        }
        return System::Ref<System::Object>(sprite.Get());
    }
    void Clear() { byName.clear(); }

    std::map<std::string, System::Ref<ZorvoEngine::Sprite>> byName;

private:
    int m_Size;
    bool m_Named;
};

// The sprites the test put in the table, by name; null for a name it does not hold. Counts the
// look-ups (a cache in front of it is seen asking once).
class TableSprites final : public Game::ISpriteSource
{
public:
    System::Ref<System::Object> GetSprite(const System::Ref<System::String>& name) override
    {
        ++lookups;
        auto it = sprites.find(name->ToUtf8());
        return it == sprites.end() ? nullptr : System::Ref<System::Object>(it->second.Get());
    }

    std::map<std::string, System::Ref<ZorvoEngine::Sprite>> sprites;
    int lookups = 0;
};
} // namespace GameUiTest
