#pragma once
// The engine's UTF-16 string for text code: a pointer to 16-bit units, a length in units and whether
// the buffer is owned. Owned buffers come from label UTF16String; a string may instead point at the
// characters of a managed string without copying them.

#include <cstdint>

class UTF16String
{
public:
    UTF16String() : m_Text(nullptr), m_Length(0), m_Owns(false) {}
    // Converts UTF-8; null or "" gives the empty string.
    explicit UTF16String(const char* utf8);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other)
    {
        Assign(other);
        return *this;
    }
    ~UTF16String();

    // Copies the units of other into an owned buffer.
    void Assign(const UTF16String& other);
    // Points at a managed string's characters without copying; they must outlive this string (or
    // until the next assignment). Null or empty characters give the empty string.
    void AssignManaged(const uint16_t* characters, int length);

    const uint16_t* GetText() const { return m_Text; }
    int GetLength() const { return m_Length; }
    bool OwnsBuffer() const { return m_Owns; }

private:
    void FreeOwned();

    uint16_t* m_Text;
    int m_Length;
    bool m_Owns;
};
