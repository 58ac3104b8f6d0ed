#pragma once
// Script field serialization: the walker that visits every serializable field of a managed object with one
// transfer visitor, so a script behaviour's values travel inside its MonoBehaviour record. Fields are found
// through the runtime's reflection at every transfer; nothing is cached per class. Value-type fields move
// straight between the instance's memory and the stream; strings, references and arrays go through a
// temporary native value.

#include "Runtime/Serialize/SerializationTypes.h"

#include <string>
#include <utility>
#include <vector>

typedef struct _MonoObject MonoObject;
typedef struct _MonoClass MonoClass;
struct CommonScriptingClasses;

/// Nested serializable objects below this many levels are not transferred: a class chain that leads back
/// to an earlier class would otherwise create objects without end.
constexpr int kMaxScriptFieldNesting = 8;

/// Meta flags of every script field; bool and byte fields also carry 0x100 in the type tree.
constexpr UInt32 kScriptFieldMetaFlags = 0x800;

struct ScriptFieldWalkState;

/// What the walker is given for one class level.
struct ScriptFieldWalkContext
{
    /// The object whose fields are visited; never null (classes described without an object get a
    /// temporary one).
    MonoObject* instance = nullptr;
    /// The class whose declared fields this level visits: the instance's class or one of its bases.
    MonoClass* klass = nullptr;
    /// The class itself carries SerializePrivateVariables.
    bool serializePrivate = false;
    const CommonScriptingClasses* common = nullptr;
    /// Nested objects above this level.
    int depth = 0;
    ScriptFieldWalkState* state = nullptr;
};

/// True when klass itself (not a base) carries the attribute SerializePrivateVariables.
bool HasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& common);

/// Visits the fields of one class level: its bases' fields first (up to MonoBehaviour or ScriptableObject),
/// then its own in declaration order.
template <class TransferFunction>
void ScriptFieldSerializationWalker(const ScriptFieldWalkContext& context, TransferFunction& transfer);

/// String fields read with bad UTF-8: each field's name once, with the number of parts that read as U+FFFD.
using DamagedScriptTexts = std::vector<std::pair<std::string, int>>;

/// The fields of a script instance of class klass in one visitor; nothing when either is null or no script
/// manager exists. A reader keeps what is valid of a string with bad UTF-8, as of every text of a data file,
/// and adds the field to damagedTexts when given, so that the owner can say so once it can be named.
template <class TransferFunction>
void TransferScriptFields(MonoObject* instance, MonoClass* klass, TransferFunction& transfer,
                          DamagedScriptTexts* damagedTexts = nullptr);
