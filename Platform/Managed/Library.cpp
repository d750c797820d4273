// Describes the remaining classes of the class library image at start-up.

#include "Platform/Managed/DateTime.h"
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
