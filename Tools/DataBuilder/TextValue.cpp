/*
 * Turns JSON text into a TextValue tree in which each value knows its line. The library's SAX
 * parser pulls characters through LineCountingIterator, which updates a Lines record shared with
 * TreeBuilder, and calls the builder for each token. The builder keeps a stack of open containers
 * and attaches each new value to the innermost one. A handler that returns false stops the parse,
 * and ParseTextValue then takes the message and line from the builder.
 */
#include "Tools/DataBuilder/TextValue.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <iterator>
#include <limits>
#include <unordered_set>

namespace
{
// The outermost container counts too: 256 may be open at once, and opening one more fails.
constexpr size_t kMaxNesting = 256;

/// The parser reads through this iterator, which keeps the line of the character read last. A newline
/// counts on the line it ends, so a number whose end the parser finds by reading the newline after it still
/// reports its own line.
class LineCountingIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // Kept outside the iterator and reached by pointer, so that copies of the iterator made by the
    // parser update the same counts the builder reads.
    struct Lines
    {
        int next = 1;
        int last = 1;
    };

    LineCountingIterator(const char* position, Lines* lines) : m_Position(position), m_Lines(lines) {}

    reference operator*() const { return *m_Position; }
    LineCountingIterator& operator++()
    {
        // last must be taken before next moves on: in "1\n2" passing the newline leaves last at 1
        // and sets next to 2, and passing the "2" then sets last to 2.
        m_Lines->last = m_Lines->next;
        if (*m_Position == '\n')
            ++m_Lines->next;
        ++m_Position;
        return *this;
    }
    LineCountingIterator operator++(int)
    {
        LineCountingIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const LineCountingIterator& other) const { return m_Position == other.m_Position; }
    bool operator!=(const LineCountingIterator& other) const { return m_Position != other.m_Position; }

private:
    const char* m_Position;
    Lines* m_Lines;
};

class TreeBuilder final : public nlohmann::json_sax<nlohmann::json>
{
public:
    TreeBuilder(TextValue& root, LineCountingIterator::Lines& lines) : m_Root(root), m_Lines(lines) {}

    bool null() override { return Add(TextValue::kNull) != nullptr; }
    bool boolean(bool value) override
    {
        TextValue* added = Add(TextValue::kBool);
        added->boolean = value;
        return true;
    }
    bool number_integer(number_integer_t value) override
    {
        TextValue* added = Add(TextValue::kInteger);
        added->integer = value;
        return true;
    }
    bool number_unsigned(number_unsigned_t value) override
    {
        // The parser reports non-negative integers as unsigned. Those up to 9223372036854775807
        // are stored as kInteger, so 5 and -5 have the same kind and kUnsigned is left for larger
        // values.
        if (value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int64_t>::max()))
            return number_integer(static_cast<number_integer_t>(value));
        TextValue* added = Add(TextValue::kUnsigned);
        added->unsignedInteger = value;
        return true;
    }
    bool number_float(number_float_t value, const string_t&) override
    {
        // Integers too large for 64 bits also arrive here, so they become kFloat and an integer
        // field refuses them.
        TextValue* added = Add(TextValue::kFloat);
        added->number = value;
        return true;
    }
    bool string(string_t& value) override
    {
        TextValue* added = Add(TextValue::kString);
        added->string = std::move(value);
        return true;
    }
    bool binary(binary_t&) override
    {
        m_Error = "binary values are not text";
        return false;
    }
    bool start_object(std::size_t) override { return Open(TextValue::kObject); }
    bool key(string_t& name) override
    {
        TextValue& object = *m_Open.back();
        // A set per open object: searching the members would make a large object quadratic.
        if (!m_Keys.back().insert(name).second)
        {
            m_Error = "the key \"" + name + "\" is given twice";
            m_ErrorLine = m_Lines.last;
            return false;
        }
        // The member starts with a null value, which the next call to Add fills in. The name can
        // be moved from because the set already holds its own copy.
        object.members.emplace_back();
        object.members.back().name = std::move(name);
        return true;
    }
    bool end_object() override
    {
        m_Open.pop_back();
        m_Keys.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return Open(TextValue::kArray); }
    bool end_array() override
    {
        m_Open.pop_back();
        m_Keys.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override
    {
        m_Error = failure.what();
        // The library's text begins with its own error name; the reason follows the last ": ".
        const std::string::size_type reason = m_Error.rfind(": ");
        if (reason != std::string::npos)
            m_Error = m_Error.substr(reason + 2);
        m_ErrorLine = m_Lines.last;
        return false;
    }

    const std::string& GetError() const { return m_Error; }
    int GetErrorLine() const { return m_ErrorLine; }

private:
    bool Open(TextValue::Kind kind)
    {
        // The tree is walked and freed recursively: a text nested without bound must not exhaust the stack.
        if (m_Open.size() >= kMaxNesting)
        {
            m_Error = "the text nests deeper than " + std::to_string(kMaxNesting) + " levels";
            m_ErrorLine = m_Lines.last;
            return false;
        }
        // Add runs before the push, while the parent is still the innermost container; after it,
        // the new value would be attached to itself.
        m_Open.push_back(Add(kind));
        m_Keys.emplace_back();
        return true;
    }

    TextValue* Add(TextValue::Kind kind)
    {
        TextValue* value;
        if (m_Open.empty())
            value = &m_Root;
        else if (m_Open.back()->kind == TextValue::kArray)
        {
            m_Open.back()->elements.emplace_back();
            value = &m_Open.back()->elements.back();
        }
        else
        {
            // In an object, key() has always run just before, so the last member is the one
            // waiting for its value.
            value = &m_Open.back()->members.back().value;
        }
        value->kind = kind;
        value->line = m_Lines.last;
        return value;
    }

    TextValue& m_Root;
    LineCountingIterator::Lines& m_Lines;
    // Containers being filled; elements of vectors only move while their own container grows, which
    // happens only for the innermost open container.
    std::vector<TextValue*> m_Open;
    // Runs parallel to m_Open, one set per open container. Arrays get an unused set so that both
    // stacks are popped together.
    std::vector<std::unordered_set<std::string>> m_Keys;
    std::string m_Error;
    int m_ErrorLine = 0;
};
} // namespace

// Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992. Other kinds give
// 0.0, so test IsNumber() first where that matters.
double TextValue::AsDouble() const
{
    switch (kind)
    {
    case kInteger:
        return static_cast<double>(integer);
    case kUnsigned:
        return static_cast<double>(unsignedInteger);
    case kFloat:
        return number;
    default:
        return 0.0;
    }
}

// Searches linearly, which suits a few lookups; WalkObjectMembers builds its own index instead.
// The pointer is into this tree and lasts only as long as members is unchanged.
const TextValue* TextValue::Find(const std::string& key) const
{
    for (const auto& [name, value] : members)
    {
        if (name == key)
            return &value;
    }
    return nullptr;
}

const char* TextValue::DescribeKind() const
{
    switch (kind)
    {
    case kNull:
        return "null";
    case kBool:
        return "a boolean";
    case kInteger:
    case kUnsigned:
        return "an integer";
    case kFloat:
        return "a number";
    case kString:
        return "a string";
    case kArray:
        return "an array";
    case kObject:
        return "an object";
    }
    return "a value";
}

bool ParseTextValue(const std::string& text, TextValue& root, int& errorLine, std::string& error)
{
    // Clears what an earlier parse left in root. After a failure root may hold the part read
    // before the error, so use it only when true is returned.
    root = TextValue();
    LineCountingIterator::Lines lines;
    TreeBuilder builder(root, lines);
    LineCountingIterator first(text.data(), &lines);
    LineCountingIterator last(text.data() + text.size(), &lines);
    if (nlohmann::json::sax_parse(first, last, &builder))
        return true;
    // Lines count from 1, so 0 means the handler that failed recorded no line, as binary() does;
    // the line of the last character read is used then.
    errorLine = builder.GetErrorLine() != 0 ? builder.GetErrorLine() : lines.last;
    error = builder.GetError();
    return false;
}
