#pragma once
// Texts of the game's text table for a test: an id's text set (replacing what it had), and ids given
// the stand-in texts "T<id>".

#include <initializer_list>
#include <string>

#include "Game/Data/ConfigTables.h"

namespace TestTexts
{
inline void UseText(int32_t id, const char* format)
{
    Game::ConfigTables::TextTable* table = Game::ConfigTables::GetTextTable();
    table->Remove(id);
    table->Add(id, System::String::New(format));
}

inline void UseTexts(std::initializer_list<int32_t> ids)
{
    for (const int32_t id : ids)
        UseText(id, ("T" + std::to_string(id)).c_str());
}
} // namespace TestTexts
