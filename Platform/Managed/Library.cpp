// Describes the remaining classes of the class library image at start-up.

#include "Platform/Managed/DateTime.h"
#include "Platform/Managed/Enum.h"
#include "Platform/Managed/IO.h"
#include "Platform/Managed/MathLib.h"
#include "Platform/Managed/Text.h"

namespace System
{
void RegisterLibraryClasses()
{
    Math::StaticClass();
    Convert::StaticClass();
    Random::StaticClass();
    TimeSpan::StaticClass();
    DateTime::StaticClass();
    Text::StringBuilder::StaticClass();
    Text::Encoding::StaticClass();
    Text::UTF8Encoding::StaticClass();
    Text::UnicodeEncoding::StaticClass();
    Text::ASCIIEncoding::StaticClass();
    IO::Stream::StaticClass();
    IO::MemoryStream::StaticClass();
    IO::FileStream::StaticClass();
    IO::BinaryReader::StaticClass();
    IO::BinaryWriter::StaticClass();
}
} // namespace System

ZORVO_DEFINE_ENUM(System::DayOfWeek, ZORVO_CORLIB, "System", "DayOfWeek")
{
    ZORVO_ENUM_VALUE(Sunday)
    ZORVO_ENUM_VALUE(Monday)
    ZORVO_ENUM_VALUE(Tuesday)
    ZORVO_ENUM_VALUE(Wednesday)
    ZORVO_ENUM_VALUE(Thursday)
    ZORVO_ENUM_VALUE(Friday)
    ZORVO_ENUM_VALUE(Saturday)
}

ZORVO_DEFINE_ENUM(System::DateTimeKind, ZORVO_CORLIB, "System", "DateTimeKind")
{
    ZORVO_ENUM_VALUE(Unspecified)
    ZORVO_ENUM_VALUE(Utc)
    ZORVO_ENUM_VALUE(Local)
}

ZORVO_DEFINE_ENUM(System::MidpointRounding, ZORVO_CORLIB, "System", "MidpointRounding")
{
    ZORVO_ENUM_VALUE(ToEven)
    ZORVO_ENUM_VALUE(AwayFromZero)
}

ZORVO_DEFINE_ENUM(System::IO::SeekOrigin, ZORVO_CORLIB, "System.IO", "SeekOrigin")
{
    ZORVO_ENUM_VALUE(Begin)
    ZORVO_ENUM_VALUE(Current)
    ZORVO_ENUM_VALUE(End)
}

ZORVO_DEFINE_ENUM(System::IO::FileMode, ZORVO_CORLIB, "System.IO", "FileMode")
{
    ZORVO_ENUM_VALUE(CreateNew)
    ZORVO_ENUM_VALUE(Create)
    ZORVO_ENUM_VALUE(Open)
    ZORVO_ENUM_VALUE(OpenOrCreate)
    ZORVO_ENUM_VALUE(Truncate)
    ZORVO_ENUM_VALUE(Append)
}

ZORVO_DEFINE_ENUM(System::IO::FileAccess, ZORVO_CORLIB, "System.IO", "FileAccess")
{
    ZORVO_ENUM_VALUE(Read)
    ZORVO_ENUM_VALUE(Write)
    ZORVO_ENUM_VALUE(ReadWrite)
}
