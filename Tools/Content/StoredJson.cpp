#include "Tools/Content/StoredJson.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include "Runtime/Serialization/TypeTree.h"

namespace Content
{
bool IsLeafNode(TypeTreeIterator node) { return node.FirstChild().IsNull() && !node.IsArray(); }

TypeTreeIterator ArrayChild(TypeTreeIterator node)
{
    if (node.IsArray())
        return node;
    TypeTreeIterator first = node.FirstChild();
    if (!first.IsNull() && first.IsArray() && first.Next().IsNull())
        return first;
    return TypeTreeIterator();
}

namespace StoredJsonParts
{
enum class LeafKind
{
    kBool,
    kSigned,
    kUnsigned,
    kFloat,
};

LeafKind LeafKindOf(TypeTreeIterator node)
{
    const char* type = node.Type();
    if (std::strcmp(type, "bool") == 0)
        return LeafKind::kBool;
    if (std::strcmp(type, "float") == 0 || std::strcmp(type, "double") == 0)
        return LeafKind::kFloat;
    for (const char* name : {"UInt8", "UInt16", "UInt32", "UInt64", "unsigned int", "unsigned short", "unsigned long long", "FileSize"})
        if (std::strcmp(type, name) == 0)
            return LeafKind::kUnsigned;
    return LeafKind::kSigned;
}

TypeTreeIterator ElementOf(TypeTreeIterator array) { return array.FirstChild().Next(); }

bool IsStringNode(TypeTreeIterator node)
{
    if (std::strcmp(node.Type(), "string") != 0)
        return false;
    TypeTreeIterator array = ArrayChild(node);
    return !array.IsNull() && !ElementOf(array).IsNull() && std::strcmp(ElementOf(array).Type(), "char") == 0;
}

bool IsByteElement(TypeTreeIterator element)
{
    return !element.IsNull() && IsLeafNode(element) && element.ByteSize() == 1 && LeafKindOf(element) != LeafKind::kBool;
}

bool IsValidUtf8(const std::string& text)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end)
    {
        const unsigned char c = *p;
        int more = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (more < 0 || end - p <= more)
            return more == 0;
        for (int i = 1; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80)
                return false;
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        if ((more == 1 && c < 0xC2) || (more == 2 && c == 0xE0 && p[1] < 0xA0) || (more == 2 && c == 0xED && p[1] >= 0xA0) ||
            (more == 3 && c == 0xF0 && p[1] < 0x90) || (more == 3 && (c > 0xF4 || (c == 0xF4 && p[1] >= 0x90))))
            return false;
        p += more + 1;
    }
    return true;
}

std::string Base64(const uint8_t* data, size_t size)
{
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, int(size));
    out.resize(size_t(written));
    return out;
}

bool FromBase64(const std::string& text, std::vector<uint8_t>& out)
{
    if (text.size() % 4 != 0)
        return false;
    out.assign(text.size() / 4 * 3 + 1, 0);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (written < 0)
        return false;
    size_t size = size_t(written);
    // The decoder counts padding as zero bytes.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && size > 0; --i)
        --size;
    out.resize(size);
    return true;
}

std::string KindOf(const Json& value)
{
    switch (value.type())
    {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "an array";
    case Json::value_t::string: return "a text";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_float: return "a number with a fraction";
    default: return "a number";
    }
}

std::string Join(const std::string& path, const char* name) { return path.empty() ? std::string(name) : path + "." + name; }

// ---- Decoding ----

class Decoder
{
public:
    Decoder(const uint8_t* data, size_t size, bool keepReferences) : m_Data(data), m_Size(size), m_KeepReferences(keepReferences) {}

    Json Node(TypeTreeIterator node, const std::string& path)
    {
        Json value = Value(node, path);
        if (node.MetaFlags() & kAlignBytesFlag)
            m_Position = (m_Position + 3) & ~size_t(3);
        return value;
    }
    Json Fields(TypeTreeIterator node, const std::string& path)
    {
        Json object = Json::object();
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            object[child.Name()] = Node(child, Join(path, child.Name()));
        return object;
    }
    size_t Position() const { return m_Position; }

private:
    void Need(size_t bytes, const std::string& path)
    {
        if (bytes > m_Size - m_Position)
            throw FieldError(path, "the stored data ends before this field");
    }
    template<class T>
    T Read(const std::string& path)
    {
        Need(sizeof(T), path);
        T value;
        std::memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return value;
    }

    Json Leaf(TypeTreeIterator node, const std::string& path)
    {
        const int32_t size = node.ByteSize();
        switch (LeafKindOf(node))
        {
        case LeafKind::kBool: return Read<uint8_t>(path) != 0;
        case LeafKind::kFloat:
        {
            const double v = size == 8 ? Read<double>(path) : double(Read<float>(path));
            if (std::isnan(v))
                return "nan";
            if (std::isinf(v))
                return v > 0 ? "inf" : "-inf";
            return v;
        }
        case LeafKind::kUnsigned:
            switch (size)
            {
            case 1: return Read<uint8_t>(path);
            case 2: return Read<uint16_t>(path);
            case 8: return Read<uint64_t>(path);
            default: return Read<uint32_t>(path);
            }
        default:
            switch (size)
            {
            case 1: return Read<int8_t>(path);
            case 2: return Read<int16_t>(path);
            case 8: return Read<int64_t>(path);
            default: return Read<int32_t>(path);
            }
        }
    }

    Json Value(TypeTreeIterator node, const std::string& path)
    {
        if (IsLeafNode(node))
            return Leaf(node, path);
        if (IsReferenceNode(node))
        {
            Json raw = Fields(node, path);
            if (!m_KeepReferences || (raw["m_FileID"] == 0 && raw["m_PathID"] == 0))
                return nullptr;
            return raw;
        }
        TypeTreeIterator array = ArrayChild(node);
        if (array.IsNull())
            return Fields(node, path);
        const int32_t count = Read<int32_t>(path);
        TypeTreeIterator element = ElementOf(array);
        if (count < 0 || (count > 0 && element.IsNull()) || size_t(count) > m_Size - m_Position)
            throw FieldError(path, "the stored element count is damaged");
        if (IsStringNode(node) || (IsByteElement(element) && std::strcmp(node.Type(), "TypelessData") == 0))
        {
            Need(size_t(count), path);
            std::string text(reinterpret_cast<const char*>(m_Data + m_Position), size_t(count));
            m_Position += size_t(count);
            if (array.MetaFlags() & kAlignBytesFlag)
                m_Position = (m_Position + 3) & ~size_t(3);
            if (IsStringNode(node) && IsValidUtf8(text))
                return text;
            const std::string base64 = Base64(reinterpret_cast<const uint8_t*>(text.data()), text.size());
            if (IsStringNode(node))
                return Json{{"base64", base64}};
            return base64;
        }
        Json list = Json::array();
        for (int32_t i = 0; i < count; ++i)
            list.push_back(Node(element, path + "[" + std::to_string(i) + "]"));
        if (array.MetaFlags() & kAlignBytesFlag)
            m_Position = (m_Position + 3) & ~size_t(3);
        return list;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    bool m_KeepReferences;
    size_t m_Position = 0;
};

// ---- Encoding ----

class Encoder
{
public:
    explicit Encoder(const EncodeContext& context) : m_Context(context) {}

    EncodedObject& Out() { return m_Out; }

    // The node's value: the description's when given, else the default, else zero.
    void Node(TypeTreeIterator node, const Json* value, const Json* defaults, const std::string& path, const std::string& arrayPath)
    {
        Value(node, value != nullptr ? value : defaults, value != nullptr ? defaults : nullptr, path, arrayPath);
        if (node.MetaFlags() & kAlignBytesFlag)
            Align();
    }
    void Fields(TypeTreeIterator node, const Json& value, const Json* defaults, const std::string& path, const std::string& arrayPath)
    {
        if (!value.is_object())
            throw FieldError(path, "expects an object of fields, not " + KindOf(value));
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!HasChild(node, it.key()))
                throw FieldError(Join(path, it.key().c_str()), "unknown field (" + NamesOf(node) + ")");
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        {
            const auto found = value.find(child.Name());
            const Json* given = found != value.end() ? &*found : nullptr;
            const Json* fallback = nullptr;
            if (defaults != nullptr && defaults->is_object())
            {
                const auto d = defaults->find(child.Name());
                if (d != defaults->end())
                    fallback = &*d;
            }
            Node(child, given, fallback, Join(path, child.Name()), Join(arrayPath, child.Name()));
        }
    }

private:
    static bool HasChild(TypeTreeIterator node, const std::string& name)
    {
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
            if (name == child.Name())
                return true;
        return false;
    }
    static std::string NamesOf(TypeTreeIterator node)
    {
        std::string names;
        int count = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next(), ++count)
        {
            if (count == 24)
                return names + ", ...";
            names += (names.empty() ? "the fields are " : ", ") + std::string(child.Name());
        }
        return names.empty() ? "the type has no fields" : names;
    }

    void Align()
    {
        while (m_Out.bytes.size() % 4 != 0)
            m_Out.bytes.push_back(0);
    }
    template<class T>
    void Put(T value)
    {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        m_Out.bytes.insert(m_Out.bytes.end(), raw, raw + sizeof(T));
    }

    void Zero(TypeTreeIterator node)
    {
        if (IsLeafNode(node))
        {
            m_Out.bytes.insert(m_Out.bytes.end(), size_t(std::max(node.ByteSize(), 0)), 0);
            return;
        }
        if (!ArrayChild(node).IsNull())
        {
            Put(int32_t(0));
            if (ArrayChild(node).MetaFlags() & kAlignBytesFlag)
                Align();
            return;
        }
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next())
        {
            Zero(child);
            if (child.MetaFlags() & kAlignBytesFlag)
                Align();
        }
    }

    void Leaf(TypeTreeIterator node, const Json& value, const std::string& path)
    {
        const int32_t size = node.ByteSize();
        const LeafKind kind = LeafKindOf(node);
        if (kind == LeafKind::kBool)
        {
            if (value.is_boolean())
                return Put(uint8_t(value.get<bool>() ? 1 : 0));
            if (value.is_number_integer() && (value == 0 || value == 1))
                return Put(uint8_t(value.get<int>()));
            throw FieldError(path, "expects true or false, not " + KindOf(value));
        }
        if (kind == LeafKind::kFloat)
        {
            double v;
            if (value.is_number())
                v = value.get<double>();
            else if (value == "nan")
                v = std::numeric_limits<double>::quiet_NaN();
            else if (value == "inf")
                v = std::numeric_limits<double>::infinity();
            else if (value == "-inf")
                v = -std::numeric_limits<double>::infinity();
            else
                throw FieldError(path, "expects a number, not " + KindOf(value));
            if (size == 8)
                return Put(v);
            return Put(float(v));
        }
        if (value.is_boolean() && size == 1)
            return Put(uint8_t(value.get<bool>() ? 1 : 0));
        if (!value.is_number_integer())
            throw FieldError(path, "expects a whole number, not " + KindOf(value));
        const int bits = size * 8;
        if (kind == LeafKind::kUnsigned)
        {
            if (value.is_number_unsigned() ? false : value.get<int64_t>() < 0)
                throw FieldError(path, "expects a whole number from 0, not " + value.dump());
            const uint64_t v = value.get<uint64_t>();
            if (bits < 64 && v >> bits != 0)
                throw FieldError(path, value.dump() + " does not fit in " + node.Type());
            switch (size)
            {
            case 1: return Put(uint8_t(v));
            case 2: return Put(uint16_t(v));
            case 8: return Put(uint64_t(v));
            default: return Put(uint32_t(v));
            }
        }
        if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            throw FieldError(path, value.dump() + " does not fit in " + node.Type());
        const int64_t v = value.get<int64_t>();
        if (bits < 64 && (v < -(int64_t(1) << (bits - 1)) || v >= (int64_t(1) << (bits - 1))))
        {
            // A char holds a byte either way.
            if (!(size == 1 && v >= 0 && v < 256 && std::strcmp(node.Type(), "char") == 0))
                throw FieldError(path, value.dump() + " does not fit in " + node.Type());
        }
        switch (size)
        {
        case 1: return Put(uint8_t(v));
        case 2: return Put(int16_t(v));
        case 8: return Put(int64_t(v));
        default: return Put(int32_t(v));
        }
    }

    void Reference(TypeTreeIterator node, const Json& value, const std::string& path)
    {
        if (value.is_null())
            return Zero(node);
        if (value.is_object() && value.contains("m_FileID"))
            return Fields(node, value, nullptr, path, "");
        if (!m_Context.resolver)
            throw FieldError(path, "expects null or {\"m_FileID\": ..., \"m_PathID\": ...} here, not " + value.dump());
        const ReferenceAnswer answer = m_Context.resolver(value, node.Type(), path);
        if (answer.deferred)
            m_Out.references.push_back(PendingReference{m_Out.bytes.size(), answer.token});
        Put(answer.fileID);
        Put(answer.pathID);
    }

    void Bytes(TypeTreeIterator array, const std::string& text, const std::string& path, bool base64)
    {
        std::vector<uint8_t> bytes;
        if (base64)
        {
            if (!FromBase64(text, bytes))
                throw FieldError(path, "expects bytes in base64 here");
        }
        else
            bytes.assign(text.begin(), text.end());
        Put(int32_t(bytes.size()));
        m_Out.bytes.insert(m_Out.bytes.end(), bytes.begin(), bytes.end());
        if (array.MetaFlags() & kAlignBytesFlag)
            Align();
    }

    void Value(TypeTreeIterator node, const Json* value, const Json* defaults, const std::string& path, const std::string& arrayPath)
    {
        if (value == nullptr)
            return Zero(node);
        if (IsLeafNode(node))
            return Leaf(node, *value, path);
        if (IsReferenceNode(node))
            return Reference(node, *value, path);
        TypeTreeIterator array = ArrayChild(node);
        if (array.IsNull())
        {
            if (value->is_array())
                return Fields(node, Positional(node, *value, path), defaults, path, arrayPath);
            return Fields(node, *value, defaults, path, arrayPath);
        }
        TypeTreeIterator element = ElementOf(array);
        if (IsStringNode(node))
        {
            if (value->is_string())
                return Bytes(array, value->get<std::string>(), path, false);
            if (value->is_object() && value->size() == 1 && value->contains("base64") && (*value)["base64"].is_string())
                return Bytes(array, (*value)["base64"].get<std::string>(), path, true);
            throw FieldError(path, "expects a text, not " + KindOf(*value));
        }
        if (value->is_string() && IsByteElement(element))
            return Bytes(array, value->get<std::string>(), path, true);
        const std::string elementPath = arrayPath + "[]";
        const Json* elementDefault = m_Context.elementDefault ? m_Context.elementDefault(elementPath) : nullptr;
        if (value->is_object() && IsTextKeyedPair(element))
        {
            // A map by its text keys.
            Put(int32_t(value->size()));
            size_t i = 0;
            for (auto it = value->begin(); it != value->end(); ++it, ++i)
            {
                Json pair = Json::object();
                TypeTreeIterator first = element.FirstChild();
                if (IsStringNode(first))
                    pair["first"] = it.key();
                else
                    pair["first"] = Json{{first.FirstChild().Name(), it.key()}};
                pair["second"] = it.value();
                Node(element, &pair, elementDefault, path + "[" + it.key() + "]", elementPath);
            }
            if (array.MetaFlags() & kAlignBytesFlag)
                Align();
            return;
        }
        if (!value->is_array())
            throw FieldError(path, "expects an array, not " + KindOf(*value));
        Put(int32_t(value->size()));
        for (size_t i = 0; i < value->size(); ++i)
            Node(element, &(*value)[i], elementDefault, path + "[" + std::to_string(i) + "]", elementPath);
        if (array.MetaFlags() & kAlignBytesFlag)
            Align();
    }

    // A struct of plain values given as an array of them in the order of its fields ([r, g, b, a],
    // [x, y, z]).
    static Json Positional(TypeTreeIterator node, const Json& value, const std::string& path)
    {
        Json object = Json::object();
        size_t i = 0;
        for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.Next(), ++i)
        {
            if (!IsLeafNode(child))
                throw FieldError(path, "expects an object of fields, not an array");
            if (i < value.size())
                object[child.Name()] = value[i];
        }
        if (value.size() > i)
            throw FieldError(path, "expects at most " + std::to_string(i) + " values (" + NamesOf(node) + "), not " + std::to_string(value.size()));
        return object;
    }

    // A pair whose first member is a text, or a struct of one text (a property name).
    static bool IsTextKeyedPair(TypeTreeIterator element)
    {
        if (element.IsNull() || std::strcmp(element.Type(), "pair") != 0)
            return false;
        TypeTreeIterator first = element.FirstChild();
        if (first.IsNull())
            return false;
        if (IsStringNode(first))
            return true;
        TypeTreeIterator inner = first.FirstChild();
        return !inner.IsNull() && inner.Next().IsNull() && IsStringNode(inner);
    }

    const EncodeContext& m_Context;
    EncodedObject m_Out;
};
} // namespace StoredJsonParts
using namespace StoredJsonParts;

ContentError::ContentError(const std::string& file, const std::string& object, const std::string& field, const std::string& message)
    : std::runtime_error(file + ": " + (object.empty() ? "" : object + ": ") + (field.empty() ? "" : field + ": ") + message)
{
}

bool IsReferenceNode(TypeTreeIterator node)
{
    if (std::strncmp(node.Type(), "PPtr<", 5) != 0)
        return false;
    TypeTreeIterator first = node.FirstChild();
    return !first.IsNull() && std::strcmp(first.Name(), "m_FileID") == 0 && !first.Next().IsNull() &&
           std::strcmp(first.Next().Name(), "m_PathID") == 0;
}

std::string ReferencedTypeName(const std::string& pptrType)
{
    if (pptrType.size() < 6 || pptrType.compare(0, 5, "PPtr<") != 0 || pptrType.back() != '>')
        return std::string();
    return pptrType.substr(5, pptrType.size() - 6);
}

EncodedObject EncodeStored(const TypeTree& tree, const Json& description, const Json* defaults, const EncodeContext& context)
{
    Encoder encoder(context);
    encoder.Fields(tree.Root(), description, defaults, "", "");
    if (tree.Root().MetaFlags() & kAlignBytesFlag)
        while (encoder.Out().bytes.size() % 4 != 0)
            encoder.Out().bytes.push_back(0);
    return std::move(encoder.Out());
}

void PatchReference(std::vector<uint8_t>& bytes, size_t offset, int32_t fileID, int64_t pathID)
{
    std::memcpy(bytes.data() + offset, &fileID, 4);
    std::memcpy(bytes.data() + offset + 4, &pathID, 8);
}

Json DecodeStored(const TypeTree& tree, const uint8_t* data, size_t size, bool keepReferences)
{
    Decoder decoder(data, size, keepReferences);
    return decoder.Fields(tree.Root(), "");
}

Json DecodeStored(const TypeTree& tree, const std::vector<uint8_t>& bytes, bool keepReferences)
{
    return DecodeStored(tree, bytes.data(), bytes.size(), keepReferences);
}

const Json* ValueAtArrayPath(const Json& root, const std::string& path)
{
    const Json* at = &root;
    size_t start = 0;
    for (;;)
    {
        size_t dot = path.find('.', start);
        if (dot == std::string::npos)
            dot = path.size();
        std::string token = path.substr(start, dot - start);
        int elements = 0;
        while (token.size() >= 2 && token.compare(token.size() - 2, 2, "[]") == 0)
        {
            token.resize(token.size() - 2);
            ++elements;
        }
        if (!token.empty())
        {
            if (!at->is_object())
                return nullptr;
            auto it = at->find(token);
            if (it == at->end())
                return nullptr;
            at = &*it;
        }
        for (int i = 0; i < elements; ++i)
        {
            if (!at->is_array() || at->empty())
                return nullptr;
            at = &(*at)[0];
        }
        if (dot == path.size())
            return at;
        start = dot + 1;
    }
}
} // namespace Content
