#pragma once
// Rows of a small table written by the table tool from JSON and read back by the table reader.

#include "Game/Data/Rows/RowTables.h"
#include "Game/Log/GameLog.h"
#include "Game/Network/PacketIO.h"
#include "Platform/Managed/Exception.h"
#include "Tests/Support/ThrownClass.h"
#include "Tools/Tables/TableTool.h"

#include <string>
#include <vector>

namespace StoreTest
{
template<class R>
System::Ref<System::Array<R>> Rows(const char* rowType, const std::string& json)
{
    System::Ref<System::Array<uint8_t>> file = Tools::TableFileFromJson(rowType, json);
    const Game::RowTableFormat* format = Game::FindRowTableFormat(rowType);
    if (format->compressed)
        file = Game::PacketIO::Inflate(file, 0, file->GetLength(), Game::PacketIO::kDefaultInflateCap);
    return System::Ref<System::Array<R>>(static_cast<System::Array<R>*>(format->readRows(file).Get()));
}

template<class R>
System::Ref<System::Array<R>> NoRows()
{
    return System::Array<R>::New(0);
}

// The game log lines seen while alive.
struct LogLines
{
    std::vector<std::string> lines;
    LogLines()
    {
        Current() = this;
        Game::GameLog::SetObserverForTests([](int, const System::Ref<System::String>& format, const Game::GameLog::ArgArray&) {
            Current()->lines.push_back(format.Get() ? format->ToUtf8() : std::string());
        });
    }
    ~LogLines()
    {
        Game::GameLog::SetObserverForTests(nullptr);
        Current() = nullptr;
    }
    static LogLines*& Current()
    {
        static LogLines* current = nullptr;
        return current;
    }
};

template<class F>
std::string Thrown(F&& f)
{
    return ManagedTest::ThrownClass(f);
}
} // namespace StoreTest
