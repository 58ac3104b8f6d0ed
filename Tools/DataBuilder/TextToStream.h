#pragma once
// Applies the text of one object to its streamed form. The walk follows the object's own type tree over its
// current bytes (the BinaryWrite form without file references) and writes new bytes: fields the text gives
// are replaced, every other byte is kept. So a class's one Transfer serves the text too.
#include "Runtime/Serialize/TypeTree.h"
#include "Tools/DataBuilder/TextValue.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

struct TextProblem
{
    int line;
    std::string message;
    bool unknownField; ///< a key the type tree does not have (may be known once the tree changes)
};

/// Turns a reference's text into the instance ID it names; false (with a message) when it names nothing
/// usable. className is the class the field holds ("Transform" for "PPtr<Transform>").
using TextReferenceResolver = std::function<bool(const TextValue& text, const std::string& className,
                                                 SInt32& instanceID, std::string& error)>;

/// The stored bytes of a freshly constructed value, by its type name ("ZelvoTexEnv"). An array or map
/// element the text adds starts from these bytes when its type is listed, from zero otherwise.
using TextDefaultValues = std::map<std::string, std::vector<UInt8>>;

/// Writes into output the bytes of input (laid out by root) with the fields of objectText replaced. Keys
/// of objectText listed in ignoredKeys are not fields. Problems with the text are appended to problems;
/// false only when input does not follow root (then output is not usable).
bool ApplyTextToStream(const TypeTree& root, const std::vector<UInt8>& input, const TextValue& objectText,
                       const std::set<std::string>& ignoredKeys, const TextReferenceResolver& resolver,
                       std::vector<UInt8>& output, std::vector<TextProblem>& problems,
                       const TextDefaultValues* defaults = nullptr);
