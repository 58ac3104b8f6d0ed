/*
 * Rewrites an object's serialized bytes by following its type tree over the old bytes and the
 * parsed text together. Walk chooses how a node is handled, and the handlers of nested nodes call
 * Walk again for their children. A null text means the old value is copied; a null input means
 * there is no old value, so defaults or zeros stand in. Old bytes are consumed even where text
 * replaces them, because a field is found only by its position. A mistake in the text is recorded
 * and the walk goes on; false means bytes and tree disagree.
 */
#include "Tools/DataBuilder/TextToStream.h"

#include "Runtime/Utilities/LogAssert.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace
{
/// The stream being read: the object's current bytes, the default bytes of a new element's type, or none
/// for new elements of other types, which start from zero.
struct Input
{
    const std::vector<UInt8>* bytes;
    size_t position;

    bool Has(size_t size) const { return position + size <= bytes->size(); }
};

// Matched by shape as well as by name. WriteReference relies on the leading "PPtr<" and the
// closing ">" when it cuts out the class name.
bool IsReferenceNode(const TypeTree& node)
{
    return node.m_Type.compare(0, 5, "PPtr<") == 0 && node.m_Type.back() == '>' &&
           node.m_Children.size() == 2 && node.m_Children.front().m_Name == "m_FileID";
}

bool IsByteElement(const TypeTree& node)
{
    return node.m_Children.empty() && node.m_ByteSize == 1;
}

class StreamPatcher
{
public:
    StreamPatcher(const TextReferenceResolver& resolver, std::vector<UInt8>& output,
                  std::vector<TextProblem>& problems, const TextDefaultValues* defaults)
        : m_Resolver(resolver), m_Output(output), m_Problems(problems), m_Defaults(defaults)
    {
    }

    /// False when the input does not follow the tree.
    bool Walk(const TypeTree& node, Input* input, const TextValue* text, const std::string& path)
    {
        // Without old bytes, a listed type gets a cursor of its own over its default bytes, so
        // fields the text leaves out take their defaults. The inner Walk has an input and
        // therefore does not look the same node up again.
        if (input == nullptr && m_Defaults != nullptr && !node.m_Children.empty())
        {
            const auto found = m_Defaults->find(node.m_Type);
            if (found != m_Defaults->end())
            {
                Input defaults{&found->second, 0};
                return Walk(node, &defaults, text, path);
            }
        }
        bool ok;
        // Only a reference given in text is special; without text it is copied like any struct.
        // Skip comes first to keep the input in step with the tree.
        if (text != nullptr && IsReferenceNode(node))
            ok = Skip(node, input) && WriteReference(node, *text, path);
        else if (node.m_IsArray != 0)
            ok = WalkArray(node, input, text, path);
        else if (node.m_Children.empty())
            ok = WalkLeaf(node, input, text, path);
        else
            ok = WalkStruct(node, input, text, path);
        if (!ok)
            return false;
        // Each side is rounded up on its own, because replaced values can make the output longer
        // or shorter than the input: input position 5 moves to 8 while an output of 10 bytes is
        // padded to 12. If Skip or CopyOrZero has already aligned this node, rounding again
        // changes nothing.
        if (node.m_MetaFlag & kMetaAlignAfter)
        {
            if (input != nullptr)
                input->position = (input->position + 3) & ~size_t(3);
            while (m_Output.size() % 4 != 0)
                m_Output.push_back(0);
        }
        return true;
    }

    // Writes the members in the tree's order, whatever order the text has, since the stream
    // carries no names. An unknown key is reported without stopping the walk.
    bool WalkObjectMembers(const TypeTree& node, Input* input, const TextValue& text,
                           const std::set<std::string>* ignoredKeys, const std::string& path)
    {
        // Indexed both ways, so that an object with many keys, or a type with many fields, stays linear.
        std::unordered_set<std::string> fields;
        for (const TypeTree& child : node.m_Children)
            fields.insert(child.m_Name);
        std::unordered_map<std::string, const TextValue*> values;
        for (const auto& [key, value] : text.members)
        {
            values.emplace(key, &value);
            // Only the top-level call passes ignoredKeys; for nested objects it is null, so each
            // of their keys must be a field.
            if (ignoredKeys != nullptr && ignoredKeys->count(key) != 0)
                continue;
            if (fields.count(key) == 0)
                Problem(value.line, "unknown field \"" + Join(path, key) + "\" in " + node.m_Type, true);
        }
        for (const TypeTree& child : node.m_Children)
        {
            const auto found = values.find(child.m_Name);
            if (!Walk(child, input, found != values.end() ? found->second : nullptr,
                      Join(path, child.m_Name)))
                return false;
        }
        return true;
    }

private:
    // The root's path is empty, so paths grow as "m_Items", then "m_Items[2]" from WalkArray, then
    // "m_Items[2].x".
    static std::string Join(const std::string& path, const std::string& name)
    {
        return path.empty() ? name : path + "." + name;
    }

    void Problem(int line, const std::string& message, bool unknownField = false)
    {
        m_Problems.push_back(TextProblem{line, message, unknownField});
    }

    void WrongType(const TextValue& text, const std::string& path, const char* expected)
    {
        Problem(text.line, "field \"" + path + "\" takes " + expected + ", not " + text.DescribeKind());
    }

    /// Moves the input past one value of node without writing anything.
    bool Skip(const TypeTree& node, Input* input)
    {
        if (input == nullptr)
            return true;
        // The old value is walked as if it were being copied, which moves the input by its exact
        // size, nested counts and alignment included. The bytes written on the way are then cut
        // off again.
        size_t before = m_Output.size();
        bool ok = CopyOrZero(node, input);
        m_Output.resize(before);
        return ok;
    }

    // An empty path is enough here, because problems are reported only for values given in text.
    bool CopyOrZero(const TypeTree& node, Input* input) { return Walk(node, input, nullptr, std::string()); }

    bool WalkLeaf(const TypeTree& node, Input* input, const TextValue* text, const std::string& path)
    {
        if (node.m_ByteSize < 0)
            return false;
        const size_t size = static_cast<size_t>(node.m_ByteSize);
        size_t at = m_Output.size();
        // The space is reserved as zeros before anything is checked, so a text value that
        // WriteLeaf refuses leaves a zero of the right size and the fields after it keep their
        // places.
        m_Output.resize(at + size, 0);
        if (input != nullptr)
        {
            if (!input->Has(size))
                return false;
            if (text == nullptr && size != 0)
                std::memcpy(&m_Output[at], input->bytes->data() + input->position, size);
            input->position += size;
        }
        if (text != nullptr)
            WriteLeaf(node, *text, path, at);
        return true;
    }

    void WriteLeaf(const TypeTree& node, const TextValue& text, const std::string& path, size_t at)
    {
        const std::string& type = node.m_Type;
        const size_t size = static_cast<size_t>(node.m_ByteSize);
        if (type == "bool")
        {
            if (text.kind != TextValue::kBool)
                return WrongType(text, path, "true or false");
            m_Output[at] = text.boolean ? 1 : 0;
            return;
        }
        if (type == "float" || type == "double")
        {
            if (!text.IsNumber())
                return WrongType(text, path, "a number");
            if (type == "float")
            {
                float value = static_cast<float>(text.AsDouble());
                // 1e39 is finite as a double but becomes infinity as a float, so it is reported
                // and the leaf stays zero.
                if (std::isinf(value) && !std::isinf(text.AsDouble()))
                    return Problem(text.line, "field \"" + path + "\": " + std::to_string(text.AsDouble()) +
                                                  " does not fit a float");
                std::memcpy(&m_Output[at], &value, sizeof(value));
            }
            else
            {
                double value = text.AsDouble();
                std::memcpy(&m_Output[at], &value, sizeof(value));
            }
            return;
        }
        const bool isUnsigned = type[0] == 'U' || type.compare(0, 8, "unsigned") == 0;
        const bool isInteger = type == "char" || type.find("Int") != std::string::npos || type == "int" ||
                               type == "short" || type == "long long" || type.compare(0, 8, "unsigned") == 0;
        if (!isInteger || size == 0 || size > 8)
            return Problem(text.line, "field \"" + path + "\" of type " + type + " cannot be given in text");
        // Flags stored as bytes read best as true and false.
        if (text.kind == TextValue::kBool)
        {
            // Only the lowest byte is set; WalkLeaf has zeroed the others, so true in a 4-byte
            // field reads back as 1.
            m_Output[at] = text.boolean ? 1 : 0;
            return;
        }
        // A number written as 2.0 has the kind kFloat and is refused here, although its value is
        // whole.
        if (text.kind != TextValue::kInteger && text.kind != TextValue::kUnsigned)
            return WrongType(text, path, "an integer");

        const unsigned bits = static_cast<unsigned>(size * 8);
        bool fits;
        UInt64 raw;
        if (text.kind == TextValue::kUnsigned)
        {
            fits = isUnsigned && bits == 64;
            raw = text.unsignedInteger;
        }
        else if (isUnsigned)
        {
            // For an 8-bit field 255 >> 8 is 0 and fits, while 256 >> 8 is 1 and does not. The
            // 64-bit case is tested first because shifting a 64-bit value by 64 is undefined.
            fits = text.integer >= 0 && (bits == 64 || static_cast<UInt64>(text.integer) >> bits == 0);
            raw = static_cast<UInt64>(text.integer);
        }
        else
        {
            // With 16 bits the limit is (1 << 15) - 1 = 32767, which gives the range -32768 to
            // 32767.
            const SInt64 limit =
                bits == 64 ? std::numeric_limits<SInt64>::max() : (SInt64(1) << (bits - 1)) - 1;
            // char is written by its byte, so 0 to 255 are taken as well as -128 to 127.
            const SInt64 high = type == "char" ? 255 : limit;
            fits = text.integer >= -limit - 1 && text.integer <= high;
            // The conversion keeps the two's complement pattern, so the low bytes are right at
            // each width: -2 in two bytes becomes FE FF.
            raw = static_cast<UInt64>(text.integer);
        }
        if (!fits)
            return Problem(text.line, "field \"" + path + "\": " + std::to_string(text.integer) +
                                          " is out of the range of " + type);
        // The machine and the streams without byte swapping are little-endian.
        for (size_t i = 0; i < size; ++i)
            m_Output[at + i] = static_cast<UInt8>(raw >> (8 * i));
    }

    bool WalkArray(const TypeTree& node, Input* input, const TextValue* text, const std::string& path)
    {
        if (node.m_Children.size() < 2)
            return false;
        const TypeTree& element = node.m_Children.back();
        if (text == nullptr)
        {
            SInt32 count = 0;
            if (input != nullptr)
            {
                if (!input->Has(4))
                    return false;
                std::memcpy(&count, input->bytes->data() + input->position, 4);
                input->position += 4;
                // The count is bounded by the size of the whole input, as if an element took at
                // least one byte. A corrupt count of 2000000000 in a 100-byte input fails here
                // instead of starting a huge loop.
                if (count < 0 || static_cast<size_t>(count) > input->bytes->size())
                    return false;
            }
            AppendCount(count);
            if (IsByteElement(element) && input != nullptr)
            {
                if (!input->Has(static_cast<size_t>(count)))
                    return false;
                const UInt8* from = input->bytes->data() + input->position;
                m_Output.insert(m_Output.end(), from, from + count);
                input->position += static_cast<size_t>(count);
                return true;
            }
            for (SInt32 i = 0; i < count; ++i)
            {
                if (!CopyOrZero(element, input))
                    return false;
            }
            return true;
        }

        // The old array is passed over as a whole before the text is examined, so the input is in
        // the right place on each return below.
        if (!Skip(node, input))
            return false;
        if (text->kind == TextValue::kString && IsByteElement(element))
        {
            AppendCount(static_cast<SInt32>(text->string.size()));
            m_Output.insert(m_Output.end(), text->string.begin(), text->string.end());
            return true;
        }
        if (text->kind != TextValue::kArray)
        {
            WrongType(*text, path, IsByteElement(element) ? "a string or an array" : "an array");
            // An empty array stands in for the refused value, so the output still follows the
            // tree.
            AppendCount(0);
            return true;
        }
        AppendCount(static_cast<SInt32>(text->elements.size()));
        for (size_t i = 0; i < text->elements.size(); ++i)
        {
            // The null input means a new element starts from its type's defaults or zeros, not
            // from the old element at the same index.
            if (!Walk(element, nullptr, &text->elements[i], path + "[" + std::to_string(i) + "]"))
                return false;
        }
        return true;
    }

    bool WalkStruct(const TypeTree& node, Input* input, const TextValue* text, const std::string& path)
    {
        if (text == nullptr)
        {
            for (const TypeTree& child : node.m_Children)
            {
                if (!CopyOrZero(child, input))
                    return false;
            }
            return true;
        }
        const TypeTree& first = node.m_Children.front();
        // A container or a string is given as its content.
        if (node.m_Children.size() == 1 && first.m_IsArray != 0 &&
            (text->kind == TextValue::kArray || text->kind == TextValue::kString))
            return Walk(first, input, text, path);
        if (text->kind == TextValue::kObject)
            return WalkObjectMembers(node, input, *text, nullptr, path);
        // A plain record may be given as the list of its fields in order: [x, y, z].
        if (text->kind == TextValue::kArray && text->elements.size() == node.m_Children.size() &&
            first.m_IsArray == 0)
        {
            size_t i = 0;
            for (const TypeTree& child : node.m_Children)
            {
                if (!Walk(child, input, &text->elements[i++], Join(path, child.m_Name)))
                    return false;
            }
            return true;
        }
        if (text->kind == TextValue::kArray && first.m_IsArray == 0)
            Problem(text->line, "field \"" + path + "\" of type " + node.m_Type + " takes " +
                                    std::to_string(node.m_Children.size()) + " values, not " +
                                    std::to_string(text->elements.size()));
        else if (first.m_IsArray != 0)
            WrongType(*text, path, IsByteElement(first.m_Children.back()) ? "a string" : "an array");
        else
            WrongType(*text, path, "an object");
        // A refused struct keeps its old bytes, or its defaults or zeros when new, unlike a
        // refused leaf, which becomes zero, or a refused array, which becomes empty.
        return CopyOrZero(node, input);
    }

    bool WriteReference(const TypeTree& node, const TextValue& text, const std::string& path)
    {
        SInt32 instanceID = 0;
        if (text.kind != TextValue::kNull)
        {
            // "PPtr<Transform>" has 15 characters, so substr(5, 9) yields "Transform".
            const std::string className = node.m_Type.substr(5, node.m_Type.size() - 6);
            std::string error;
            if (!m_Resolver(text, className, instanceID, error))
            {
                Problem(text.line, "field \"" + path + "\": " + error);
                // The resolver may have set an ID before it failed, so the reference is put back
                // to 0, the same as for null.
                instanceID = 0;
            }
        }
        // Without file references a stream holds the instance ID where a file holds m_FileID.
        AppendCount(instanceID);
        AppendCount(0);
        return true;
    }

    void AppendCount(SInt32 value)
    {
        const UInt8* raw = reinterpret_cast<const UInt8*>(&value);
        m_Output.insert(m_Output.end(), raw, raw + 4);
    }

    const TextReferenceResolver& m_Resolver;
    std::vector<UInt8>& m_Output;
    std::vector<TextProblem>& m_Problems;
    const TextDefaultValues* m_Defaults;
};
} // namespace

bool ApplyTextToStream(const TypeTree& root, const std::vector<UInt8>& input, const TextValue& objectText,
                       const std::set<std::string>& ignoredKeys, const TextReferenceResolver& resolver,
                       std::vector<UInt8>& output, std::vector<TextProblem>& problems,
                       const TextDefaultValues* defaults)
{
    // input and output must be different vectors, since output is emptied before input is read.
    // problems is not cleared, so reports from several calls can gather in one list.
    output.clear();
    StreamPatcher patcher(resolver, output, problems, defaults);
    Input cursor{&input, 0};
    // The walk starts at the members and not at Walk, so the root's own align flag is not applied.
    return patcher.WalkObjectMembers(root, &cursor, objectText, &ignoredKeys, std::string());
}
