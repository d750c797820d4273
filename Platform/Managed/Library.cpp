namespace System
{
void RegisterLibraryClasses()
{
}
} // namespace System
