#pragma once
// The builder's text documents: JSON read into a small tree that keeps the line of every value, so that
// every complaint about the text can name the place it comes from.
#include <cstdint>
#include <string>
#include <vector>

struct TextValue
{
    struct Member;

    enum Kind
    {
        kNull,
        kBool,
        kInteger,  ///< fits a signed 64-bit integer
        kUnsigned, ///< above the signed 64-bit range
        kFloat,
        kString,
        kArray,
        kObject,
    };

    Kind kind = kNull;
    int line = 0;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double number = 0.0;
    std::string string;
    std::vector<TextValue> elements;
    /// Object members in the order of the text.
    std::vector<Member> members;

    bool IsNumber() const { return kind == kInteger || kind == kUnsigned || kind == kFloat; }
    double AsDouble() const;
    /// The member of an object, or null.
    const TextValue* Find(const std::string& key) const;
    /// "a number", "an object", ...: for messages that say what was found.
    const char* DescribeKind() const;
};

struct TextValue::Member
{
    std::string name;
    TextValue value;
};

/// Parses text; on failure returns false with the line and a message in error.
bool ParseTextValue(const std::string& text, TextValue& root, int& errorLine, std::string& error);
