/*
 * Carries the fields of a managed script instance through a transfer visitor, so that one walk
 * describes, writes, reads or remaps them. TransferScriptFields sets up a context and starts
 * ScriptFieldSerializationWalker, which takes base classes first and hands the fields that pass
 * IsSerializedField to TransferField. That function sorts the field into a FieldKind and picks a
 * transfer function, and nested objects and arrays of them lead back into the walker one level
 * deeper. The context is copied for each level, while the walk state is shared through a pointer.
 * Writers and streamed readers must visit the same fields in the same order, because a streamed
 * value is found by its position alone.
 */
#include "Runtime/Mono/MonoBehaviourSerialization.h"

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/UTF8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

// One state serves a whole TransferScriptFields call. Contexts are copied from level to level but
// point at the same state, so what a deep level records is seen by its siblings and parents.
struct ScriptFieldWalkState
{
    // Set by the first refusal in MayNest, so that classes nested in a cycle log one error instead
    // of one for each branch that reaches the limit.
    bool reportedDepth = false;
    /// Where string fields read with bad UTF-8 are counted; null when no one asked.
    DamagedScriptTexts* damagedTexts = nullptr;
};

namespace
{
// Field attributes (ECMA-335 II.23.1.5).
constexpr UInt32 kFieldStatic = 0x10;
constexpr UInt32 kFieldInitOnly = 0x20;
constexpr UInt32 kFieldNotSerialized = 0x80;
// A type attribute, unlike the three above: it is tested against the flags of a class, not of a
// field.
constexpr UInt32 kTypeSerializable = 0x2000;
// Used for single byte and bool fields. Arrays of bytes go out under the plain
// kScriptFieldMetaFlags.
constexpr UInt32 kByteFieldMetaFlags = kScriptFieldMetaFlags | 0x100;
// Vector3f, the Vector4 record, Quaternionf and ColorRGBA mark their own node.
constexpr UInt32 kRecordNodeMetaFlags = kScriptFieldMetaFlags | 0x2000;

// The answer of the classifiers, which picks the transfer function. It depends on the managed
// types and not on the visitor or the data, so that writer and reader choose alike.
enum class FieldKind
{
    // The field is skipped without a sign: no bytes are written, none are read and the type tree
    // gets no node.
    kNone,
    kByte,
    // Also stands for enums that are 32 bits wide.
    kInt,
    kFloat,
    kDouble,
    kString,
    kVector2,
    kVector3,
    kVector4,
    kRect,
    kQuaternion,
    kMatrix,
    kColor,
    kLayerMask,
    kReference,
    kCurve,
    kNested,
    // Says only that the field is a one-dimensional array. Whether its elements can be transferred
    // is decided later, by ClassifyArrayElement.
    kArray,
};

/// The managed Vector4: four floats under Vector3's type name.
struct Vector4Record
{
    // TransferValueRecord lays this record straight over the managed field and the array functions
    // copy its bytes, so the members must keep the order and width of the managed struct.
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(x);
        TRANSFER(y);
        TRANSFER(z);
        TRANSFER(w);
    }
};

/// The managed LayerMask. Masks stored under version 1 knew only 16 layers: a set bit 5 stood for the
/// upper half as well.
struct LayerMaskRecord
{
    // Lies over the managed struct in place, so it must stay a single 32-bit member.
    UInt32 m_Bits = 0;
    static const char* GetTypeString() { return "BitField"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Bits, "m_Bits", 1);
        // Only the safe read gets the upgrade step; for the other visitors it is not even
        // compiled.
        if constexpr (std::is_same_v<TransferFunction, SafeBinaryRead>)
        {
            // A version 1 mask of 0x21 has bit 5 set and becomes 0xFFFF0021, while 0x01 stays
            // 0x01. The version test keeps a newer mask that really means bit 5 alone from being
            // widened.
            if (transfer.IsVersion(1) && (m_Bits & 0x20) != 0)
                m_Bits |= 0xFFFF0000u;
        }
    }
};

/// Script ints and enums: 32-bit integers under the type name "int".
enum class ScriptInt : SInt32
{
};

/// An array element that references an engine object, held as its instance ID.
struct ScriptReference
{
    // 0 stands for a null reference, both when copied from a managed array and when resolved
    // again.
    SInt32 instanceID = 0;
    static const char* GetTypeString() { return "PPtr<$>"; }
    SInt32 GetInstanceID() const { return instanceID; }
    void SetInstanceID(SInt32 id) { instanceID = id; }
};
} // namespace

// The unnamed namespace is closed around these specializations because C++ wants them in a
// namespace that encloses the primary template.
template <>
struct SerializeTraits<ScriptReference> : ReferenceSerializeTraits<ScriptReference>
{
};
template <>
struct SerializeTraits<ScriptInt>
{
    static constexpr bool kIsBasicType = true;
    static constexpr int kMinStreamSize = 4;
    static const char* GetTypeString() { return "int"; }
};

namespace
{
/// The native form of an array field; byte arrays pad the stream after their last element.
template <class T>
struct ScriptVector
{
    std::vector<T> data;
    // Stays false when the visitor never enters Transfer. This lets a safe read tell a field
    // missing from the data from a stored array of length zero.
    bool transferred = false;
    static const char* GetTypeString() { return "vector"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transferred = true;
        transfer.TransferArray(data);
        if constexpr (std::is_same_v<T, UInt8>)
            transfer.Align();
    }
};

template <class TransferFunction>
constexpr bool kIsTypeTree = std::is_same_v<TransferFunction, TypeTreeTransfer>;
template <class TransferFunction>
constexpr bool kIsSafeRead = std::is_same_v<TransferFunction, SafeBinaryRead>;
// Nothing is copied out of a managed array before one of these reads, since its values are
// replaced in full. A safe read may find the field absent and has to leave it alone.
template <class TransferFunction>
constexpr bool kIsStreamedRead =
    std::is_same_v<TransferFunction, BinaryRead> || std::is_same_v<TransferFunction, SwappedBinaryRead>;
template <class TransferFunction>
constexpr bool kIsRemap = TransferFunction::IsRemapPPtrTransfer();
/// Reading visitors and the remap store values back into the instance.
template <class TransferFunction>
constexpr bool kStoresBack = TransferFunction::IsReading() || TransferFunction::IsRemapPPtrTransfer();

// For fields of reference type only: Mono copies the field's value to the address given, so a
// value type larger than a pointer would run over the local variable.
template <class T>
T* GetFieldObject(MonoObject* instance, MonoClassField* field)
{
    T* value = nullptr;
    mono_field_get_value(instance, field, &value);
    return value;
}

// For a reference field Mono takes the object pointer itself, not the address of a variable
// holding it. Going through Mono also keeps the garbage collector informed of the new reference,
// which a raw write into the instance would not.
void SetFieldObject(MonoObject* instance, MonoClassField* field, void* value)
{
    mono_field_set_value(instance, field, value);
}

// An enum based on int or uint passes, while one based on byte has a value size of 1 and does not.
bool IsEnumOfInt32Size(MonoClass* klass)
{
    return mono_class_is_enum(klass) && mono_class_value_size(klass, nullptr) == 4;
}

// Recognizes the engine's structs by comparing class pointers with the cached common classes. Any
// other struct, including one a script defines, ends as kNone unless it is an enum of the right
// width.
FieldKind ClassifyValueClass(MonoClass* klass, const CommonScriptingClasses& common)
{
    // Tested before the comparisons so that a null class cannot match an entry of common that is
    // itself null.
    if (klass == nullptr)
        return FieldKind::kNone;
    if (klass == common.vector3)
        return FieldKind::kVector3;
    if (klass == common.vector2)
        return FieldKind::kVector2;
    if (klass == common.vector4)
        return FieldKind::kVector4;
    if (klass == common.rect)
        return FieldKind::kRect;
    if (klass == common.quaternion)
        return FieldKind::kQuaternion;
    if (klass == common.matrix4x4)
        return FieldKind::kMatrix;
    if (klass == common.color)
        return FieldKind::kColor;
    if (klass == common.layerMask)
        return FieldKind::kLayerMask;
    // Enums of other widths than 32 bits are left out: a 32-bit transfer would run over their neighbours.
    if (IsEnumOfInt32Size(klass))
        return FieldKind::kInt;
    return FieldKind::kNone;
}

// Decides whether a class is stored by value, field by field, inside its owner.
bool IsNestedSerializableClass(MonoClass* klass, const ScriptFieldWalkContext& context)
{
    // A class holding a field of its own type is cut off here: in a Node with a field Node next,
    // next is skipped. A longer cycle, such as A holding B holding A, passes this test and is
    // ended by the depth limit in MayNest.
    if (klass == nullptr || klass == context.klass)
        return false;
    if ((mono_class_get_flags(klass) & kTypeSerializable) == 0)
        return false;
    // Many classes of the core library are marked serializable as well, but their private workings
    // are not script data.
    MonoImage* image = mono_class_get_image(klass);
    if (image == mono_get_corlib())
        return false;
    // The class must come from an assembly the manager has an index for. Without a manager no
    // class counts as nested.
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr && manager->GetAssemblyIndexFromImage(image) >= 0;
}

// The order of the tests matters: a class with an engine class ID is stored as a reference even if
// it is also marked serializable, and so is never written out by value.
FieldKind ClassifyClass(MonoClass* klass, const ScriptFieldWalkContext& context)
{
    if (klass == nullptr)
        return FieldKind::kNone;
    if (ManagedClassToClassID(klass) != -1)
        return FieldKind::kReference;
    if (klass == context.common->animationCurve)
        return FieldKind::kCurve;
    if (IsNestedSerializableClass(klass, context))
        return FieldKind::kNested;
    return FieldKind::kNone;
}

// Besides the kind, hands back the class the transfer functions need: the field's own class for
// structs and objects, the element class for arrays, and null for numbers, bools and strings.
FieldKind ClassifyFieldType(MonoType* type, MonoClass*& klass, const ScriptFieldWalkContext& context)
{
    klass = nullptr;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_BOOLEAN:
    case MONO_TYPE_U1:
        return FieldKind::kByte;
    // Of the integer types only int and the one-byte types are listed; long, short, uint and char
    // fall to the default and are skipped. Enums do not come through here, as Mono reports them as
    // value types.
    case MONO_TYPE_I4:
        return FieldKind::kInt;
    case MONO_TYPE_R4:
        return FieldKind::kFloat;
    case MONO_TYPE_R8:
        return FieldKind::kDouble;
    case MONO_TYPE_STRING:
        return FieldKind::kString;
    case MONO_TYPE_VALUETYPE:
        klass = mono_type_get_class(type);
        return ClassifyValueClass(klass, *context.common);
    case MONO_TYPE_CLASS:
        klass = mono_type_get_class(type);
        return ClassifyClass(klass, context);
    // Covers arrays of one dimension. Arrays of higher rank and generic types such as List<T> have
    // type codes of their own and end in the default case.
    case MONO_TYPE_SZARRAY:
        klass = mono_class_get_element_class(mono_class_from_mono_type(type));
        return FieldKind::kArray;
    default:
        return FieldKind::kNone;
    }
}

/// The element kinds an array field may hold; doubles, curves and arrays of arrays are not among them.
FieldKind ClassifyArrayElement(MonoClass* element, const ScriptFieldWalkContext& context)
{
    if (element == nullptr)
        return FieldKind::kNone;
    switch (mono_type_get_type(mono_class_get_type(element)))
    {
    case MONO_TYPE_I4:
        return FieldKind::kInt;
    case MONO_TYPE_R4:
        return FieldKind::kFloat;
    case MONO_TYPE_U1:
    case MONO_TYPE_BOOLEAN:
        return FieldKind::kByte;
    case MONO_TYPE_STRING:
        return FieldKind::kString;
    case MONO_TYPE_VALUETYPE:
        return ClassifyValueClass(element, *context.common);
    case MONO_TYPE_CLASS:
    {
        // A curve is reached through a native pointer inside each managed object, for which the
        // array functions have no path, so it is turned down here.
        const FieldKind kind = ClassifyClass(element, context);
        return kind == FieldKind::kCurve ? FieldKind::kNone : kind;
    }
    default:
        return FieldKind::kNone;
    }
}

/// A new object of klass with its parameterless constructor run; an exception it raises is logged and the
/// object kept as the constructor left it.
MonoObject* CreateConstructedObject(MonoClass* klass)
{
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    if (object == nullptr)
        return nullptr;
    MonoObject* exception = nullptr;
    // The exception is caught in a local so that a failing script constructor does not stop the
    // transfer of the remaining fields.
    RunDefaultConstructor(object, &exception);
    if (exception != nullptr)
        LogMonoException(exception);
    return object;
}

/// The managed object a stored reference names: null for 0, for a missing object and for an object that is
/// not of the field's class.
MonoObject* ResolveReference(SInt32 instanceID, MonoClass* declaredClass, const char* fieldName)
{
    if (instanceID == 0)
        return nullptr;
    MonoObject* wrapper = GetMonoWrapper(Object::IDToPointer(instanceID));
    // Without a declared class there is nothing to test against, and the wrapper is passed on as
    // it is.
    if (wrapper == nullptr || declaredClass == nullptr)
        return wrapper;
    // Objects of a derived class pass too, so a field declared with a base class keeps them.
    // Storing an object of an unrelated class would break the type rules that managed code relies
    // on.
    if (mono_object_isinst(wrapper, declaredClass) == nullptr)
    {
        ErrorString(Format("The object referenced by field '%s' is a %s, not a %s; the field is set to null.",
                           fieldName, mono_class_get_name(mono_object_get_class(wrapper)),
                           mono_class_get_name(declaredClass)));
        return nullptr;
    }
    return wrapper;
}

// The copy keeps the shared common classes and walk state. Private serialization is asked anew for
// the nested class: an owner that serializes its private fields does not extend that to the
// classes it contains.
ScriptFieldWalkContext MakeLevelContext(const ScriptFieldWalkContext& parent, MonoObject* instance,
                                        MonoClass* klass)
{
    ScriptFieldWalkContext context = parent;
    context.instance = instance;
    context.klass = klass;
    context.serializePrivate = HasSerializePrivateVariables(klass, *parent.common);
    context.depth = parent.depth + 1;
    return context;
}

/// Whether a nested level below context may be walked; the first refusal of a walk is logged.
bool MayNest(const ScriptFieldWalkContext& context, const char* fieldName)
{
    // Tests the depth the child level would have: with a limit of N, a level at depth N - 2 may
    // still nest and one at N - 1 may not. Data cannot end a cycle of classes, because
    // TransferNestedField replaces null by a new object, so this limit has to.
    if (context.depth + 1 < kMaxScriptFieldNesting)
        return true;
    if (context.state != nullptr && !context.state->reportedDepth)
    {
        context.state->reportedDepth = true;
        ErrorString(Format("Serialization depth limit %d exceeded at '%s.%s'. The serialized classes may "
                           "contain each other in a cycle; the fields below are not transferred.",
                           kMaxScriptFieldNesting, mono_class_get_name(context.klass), fieldName));
    }
    return false;
}

// Transfers straight from and into the memory of the instance, with no step to store back. Record
// must therefore match the managed value byte for byte and hold no object references. For the same
// reason a remap has nothing to do here.
template <class Record, class TransferFunction>
void TransferValueRecord(TransferFunction& transfer, char* place, const char* name, UInt32 typeTreeFlags)
{
    if constexpr (!kIsRemap<TransferFunction>)
        transfer.Transfer(*reinterpret_cast<Record*>(place), name, typeTreeFlags);
}

/// A string read from a data file: what is valid is kept and each bad part reads as U+FFFD, as in the
/// other texts of data files; the field is counted for its owner to say so.
MonoString* CreateFieldString(const std::string& text, const char* name, ScriptFieldWalkState* state)
{
    std::vector<std::uint16_t> units;
    // Gives the number of replaced parts, 0 for valid text, while units receives the full
    // converted string in either case.
    const int replaced = ConvertUTF8ToUTF16Replacing(text, units);
    if (replaced != 0 && state != nullptr && state->damagedTexts != nullptr)
    {
        DamagedScriptTexts& texts = *state->damagedTexts;
        // Entries are kept by field name alone, so elements of one array and fields of the same
        // name in different nested objects add up. Two bad strings in an array with 1 and 3
        // replacements leave one entry with a count of 4.
        auto known =
            std::find_if(texts.begin(), texts.end(), [&](const auto& text) { return text.first == name; });
        if (known == texts.end())
            texts.emplace_back(name, replaced);
        else
            known->second += replaced;
    }
    return CreateMonoStringFromUTF16(units);
}

template <class TransferFunction>
void TransferStringField(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                         const char* name, ScriptFieldWalkState* state)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    std::string text;
    // The current text goes in first, so that a reader that leaves the variable untouched causes
    // the old value to be stored again. A type tree needs only the shape and does not look at the
    // instance.
    if constexpr (!kIsTypeTree<TransferFunction>)
        text = MonoStringToStdString(GetFieldObject<MonoString>(instance, field));
    transfer.Transfer(text, name, kScriptFieldMetaFlags);
    // Managed strings cannot be changed in place, so a read stores a new string object.
    if constexpr (TransferFunction::IsReading())
        SetFieldObject(instance, field, CreateFieldString(text, name, state));
}

/// One reference as (file ID, path ID) under its own type name.
template <class TransferFunction>
void TransferReferenceValue(TransferFunction& transfer, SInt32& instanceID, const char* name,
                            const char* typeName, UInt32 metaFlags)
{
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The node is opened by hand because its type name carries the managed class, which is
        // known only at run time.
        transfer.BeginTransfer(name, typeName, nullptr, metaFlags);
        transfer.TransferPPtrInstanceID(instanceID);
        transfer.EndTransfer();
    }
    else if constexpr (kIsSafeRead<TransferFunction>)
    {
        const int found = transfer.BeginTransfer(name, typeName, nullptr);
        // A node that was not found was never entered, so it must not be closed with EndTransfer.
        if (found == SafeBinaryRead::kNotFound)
            return;
        // Any other result means that the node was entered but its data does not fit. The ID then
        // keeps the value it came in with, and the node still has to be closed.
        if (found > 0)
            transfer.TransferPPtrInstanceID(instanceID);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<TransferFunction>)
    {
        // Lets the remap see the reference under the flags of its field. Push and pop hang on the
        // same condition so that they stay paired.
        if (metaFlags != 0)
            transfer.PushMetaFlag(metaFlags);
        transfer.TransferPPtrInstanceID(instanceID);
        if (metaFlags != 0)
            transfer.PopMetaFlag();
    }
    else
    {
        // In a plain stream a reference has neither name nor type: only the order of the fields
        // tells which one it belongs to.
        transfer.TransferPPtrInstanceID(instanceID);
    }
}

// A class Foo gives "PPtr<$Foo>" and a null class "PPtr<$>". The result always fits the buffer:
// with 256 characters, class names up to 248 are kept whole and longer ones lose their tail and
// the closing bracket.
void MakeReferenceTypeName(MonoClass* klass, char* buffer, std::size_t size)
{
    std::snprintf(buffer, size, "PPtr<$%s>", klass != nullptr ? mono_class_get_name(klass) : "");
}

template <class TransferFunction>
void TransferReferenceField(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                            const char* name, MonoClass* klass)
{
    MonoObject* current = GetFieldObject<MonoObject>(instance, field);
    // The ID starts from the object now in the field. If a safe read does not find the field, this
    // ID is resolved again below, and the field keeps its object as long as that ID still leads to
    // it.
    SInt32 instanceID = current != nullptr ? GetWrapperInstanceID(current) : 0;
    char typeName[256];
    MakeReferenceTypeName(klass, typeName, sizeof(typeName));
    TransferReferenceValue(transfer, instanceID, name, typeName, kScriptFieldMetaFlags);
    if constexpr (kStoresBack<TransferFunction>)
        SetFieldObject(instance, field, ResolveReference(instanceID, klass, name));
}

// The way back into the walker for single nested objects and for array elements alike. Callers
// must have asked MayNest first, since nothing below this point checks the depth.
template <class TransferFunction>
void WalkNestedObject(const ScriptFieldWalkContext& context, TransferFunction& transfer, MonoObject* object,
                      MonoClass* klass)
{
    ScriptFieldSerializationWalker(MakeLevelContext(context, object, klass), transfer);
}

template <class TransferFunction>
void TransferNestedField(const ScriptFieldWalkContext& context, TransferFunction& transfer,
                         MonoClassField* field, const char* name, MonoClass* klass)
{
    // Asked before an object is created. The answer rests on the depth and not on the data, so a
    // writer and a reader leave out the same fields.
    if (!MayNest(context, name))
        return;
    MonoObject* object = GetFieldObject<MonoObject>(context.instance, field);
    // There is no stored form for null. Even a writer first puts a newly constructed object into
    // the field, and the stream holds the defaults of that object.
    if (object == nullptr)
    {
        object = CreateConstructedObject(klass);
        if (object == nullptr)
            return;
        SetFieldObject(context.instance, field, object);
    }
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        transfer.BeginTransfer(name, mono_class_get_name(klass), nullptr, kScriptFieldMetaFlags);
        WalkNestedObject(context, transfer, object, klass);
        transfer.EndTransfer();
    }
    else if constexpr (kIsSafeRead<TransferFunction>)
    {
        // No converter turns stored data of another class into a managed object: such a field keeps its
        // values.
        const int found = transfer.BeginTransfer(name, mono_class_get_name(klass), nullptr);
        if (found == SafeBinaryRead::kNotFound)
            return;
        if (found > 0)
            WalkNestedObject(context, transfer, object, klass);
        transfer.EndTransfer();
    }
    else if constexpr (kIsRemap<TransferFunction>)
    {
        // The references are found deeper in the walk, so the flags of this field stay pushed
        // until the nested object is done.
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        WalkNestedObject(context, transfer, object, klass);
        transfer.PopMetaFlag();
    }
    else
    {
        WalkNestedObject(context, transfer, object, klass);
    }
}

/// A curve field holds a managed AnimationCurve whose first field points at the native curve; a null field
/// gets a new curve first.
template <class TransferFunction>
void TransferCurveField(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                        const char* name, MonoClass* klass)
{
    if constexpr (kIsRemap<TransferFunction>)
        return;
    MonoObject* object = GetFieldObject<MonoObject>(instance, field);
    if (object == nullptr)
    {
        object = CreateConstructedObject(klass);
        if (object != nullptr)
            SetFieldObject(instance, field, object);
    }
    AnimationCurve* curve = nullptr;
    // The pointer is copied out, not the curve: the transfer below works on the native curve the
    // managed object already uses, so nothing has to be stored back.
    if (object != nullptr)
        std::memcpy(&curve, reinterpret_cast<char*>(object) + GetFirstFieldOffset(), sizeof(curve));
    // Without a native curve the stored one still has to be consumed (or described) in full.
    AnimationCurve standIn;
    transfer.Transfer(curve != nullptr ? *curve : standIn, name, kScriptFieldMetaFlags);
}

// Counts a null array as empty, which is why a null array is written with length 0 and a streamed
// read brings it back as an empty array.
int ManagedArrayLength(MonoArray* array)
{
    return array != nullptr ? static_cast<int>(mono_array_length(array)) : 0;
}

// Turns managed elements into their native form: strings into UTF-8, references into instance IDs,
// other values byte for byte. The byte copy relies on the size check made in TransferSimpleArray.
template <class T>
void CopyFromManagedArray(MonoArray* array, std::vector<T>& values)
{
    const int count = ManagedArrayLength(array);
    values.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        if constexpr (std::is_same_v<T, std::string>)
            values[i] = MonoStringToStdString(mono_array_get(array, MonoString*, i));
        else if constexpr (std::is_same_v<T, ScriptReference>)
        {
            MonoObject* element = mono_array_get(array, MonoObject*, i);
            values[i].instanceID = element != nullptr ? GetWrapperInstanceID(element) : 0;
        }
        else
            std::memcpy(&values[i], mono_array_addr_with_size(array, sizeof(T), i), sizeof(T));
    }
}

/// Fills reuse (or a new array when it is null) with values and stores it in the field.
template <class T>
void StoreManagedArray(MonoObject* instance, MonoClassField* field, MonoClass* elementClass,
                       const std::vector<T>& values, MonoArray* reuse, const char* name,
                       ScriptFieldWalkState* state)
{
    // A reused array must have room for all the values, which the callers see to. A new one is
    // made with exactly their number.
    MonoArray* array = reuse;
    if (array == nullptr)
        array = mono_array_new(mono_domain_get(), elementClass, values.size());
    if (array == nullptr)
        return;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        // Object elements are stored with mono_array_setref so that the garbage collector learns
        // of them. Plain values hold no references and can be copied as bytes.
        if constexpr (std::is_same_v<T, std::string>)
            mono_array_setref(array, i, CreateFieldString(values[i], name, state));
        else if constexpr (std::is_same_v<T, ScriptReference>)
            mono_array_setref(array, i, ResolveReference(values[i].instanceID, elementClass, name));
        else
            std::memcpy(mono_array_addr_with_size(array, sizeof(T), i), &values[i], sizeof(T));
    }
    SetFieldObject(instance, field, array);
}

/// A reference array's description names the element class, which no static type name can.
template <class TransferFunction>
void DescribeReferenceArray(TransferFunction& transfer, const char* name, MonoClass* elementClass)
{
    char typeName[256];
    MakeReferenceTypeName(elementClass, typeName, sizeof(typeName));
    // Builds by hand the nodes of a vector: the field, its Array and one "data" element. The size
    // and the ID are only there to be described, so their values do not matter, and the nodes must
    // be closed in reverse order.
    transfer.BeginTransfer(name, "vector", nullptr, kScriptFieldMetaFlags);
    SInt32 size = 0;
    transfer.BeginArrayTransfer("Array", "Array", size, 0);
    SInt32 instanceID = 0;
    TransferReferenceValue(transfer, instanceID, "data", typeName, 0);
    transfer.EndArrayTransfer();
    transfer.EndTransfer();
}

// Handles arrays whose elements have a fixed native form T. The managed array is copied into a
// native vector, the vector goes through the visitor, and readers and the remap copy it back.
template <class T, class TransferFunction>
void TransferSimpleArray(TransferFunction& transfer, MonoObject* instance, MonoClassField* field,
                         const char* name, MonoClass* elementClass, ScriptFieldWalkState* state)
{
    constexpr bool kIsReference = std::is_same_v<T, ScriptReference>;
    // Strings and references are exempt because they are converted one at a time. For other types
    // a difference in size would make the byte copies run past their elements. The test looks at
    // the class alone, so every visitor skips the same field.
    if constexpr (!std::is_same_v<T, std::string> && !kIsReference)
    {
        // The native element must be the managed element's very bytes.
        if (mono_class_array_element_size(elementClass) != static_cast<int>(sizeof(T)))
            return;
    }
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        if constexpr (kIsReference)
            DescribeReferenceArray(transfer, name, elementClass);
        else
        {
            // One empty vector is enough to describe the type, and the instance is not read.
            ScriptVector<T> empty;
            transfer.Transfer(empty, name, kScriptFieldMetaFlags);
        }
        return;
    }
    else if constexpr (kIsRemap<TransferFunction> && !kIsReference)
    {
        return; // only references change under a remap
    }
    else
    {
        MonoArray* array = GetFieldObject<MonoArray>(instance, field);
        ScriptVector<T> values;
        if constexpr (!kIsStreamedRead<TransferFunction>)
            CopyFromManagedArray(array, values.data);
        transfer.Transfer(values, name, kScriptFieldMetaFlags);
        if constexpr (kIsStreamedRead<TransferFunction>)
        {
            // A streamed read stores a new array even when the length has not changed, so other
            // holders of the old array keep the old values.
            StoreManagedArray(instance, field, elementClass, values.data, nullptr, name, state);
        }
        else if constexpr (kIsSafeRead<TransferFunction>)
        {
            if (!values.transferred)
                return; // absent: the field keeps its value, null included
            // An array of 3 with 3 stored elements is filled in place, and scripts that hold it
            // see the new values. With 4 stored elements a new array of 4 takes its place.
            const bool sameLength =
                array != nullptr && ManagedArrayLength(array) == static_cast<int>(values.data.size());
            StoreManagedArray(instance, field, elementClass, values.data, sameLength ? array : nullptr, name,
                              state);
        }
        else if constexpr (kIsRemap<TransferFunction>)
        {
            // The values were copied from this very array, so the length fits. If the field was
            // null there are no values, and it receives an empty array.
            StoreManagedArray(instance, field, elementClass, values.data, array, name, state);
        }
    }
}

/// The element at index, created with its constructor when it is null.
MonoObject* GetOrCreateArrayElement(MonoArray* array, int index, MonoClass* elementClass)
{
    // As with single nested fields, null elements cannot be stored, so writing an array fills its
    // empty places too.
    MonoObject* element = mono_array_get(array, MonoObject*, index);
    if (element == nullptr)
    {
        element = CreateConstructedObject(elementClass);
        if (element != nullptr)
            mono_array_setref(array, index, element);
    }
    return element;
}

/// Keeps the field's array when it already has count elements; otherwise stores a new one, all null.
MonoArray* ResizeNestedArray(MonoObject* instance, MonoClassField* field, MonoClass* elementClass, int count)
{
    // A kept array also keeps its elements, so fields a safe read does not find retain their
    // values. With another length nothing is carried over. A null field with count 0 does not
    // match and gets an empty array.
    MonoArray* array = GetFieldObject<MonoArray>(instance, field);
    if (array != nullptr && ManagedArrayLength(array) == count)
        return array;
    array = mono_array_new(mono_domain_get(), elementClass, static_cast<uintptr_t>(count));
    if (array != nullptr)
        SetFieldObject(instance, field, array);
    return array;
}

template <class TransferFunction>
void WalkArrayElements(const ScriptFieldWalkContext& context, TransferFunction& transfer, MonoArray* array,
                       MonoClass* elementClass)
{
    // A null array has length 0 and is passed over.
    const int count = ManagedArrayLength(array);
    for (int i = 0; i < count; ++i)
    {
        // An element that could not be created is left out and moves no data through the visitor.
        if (MonoObject* element = GetOrCreateArrayElement(array, i, elementClass))
            WalkNestedObject(context, transfer, element, elementClass);
    }
}

template <class TransferFunction>
void TransferNestedArray(const ScriptFieldWalkContext& context, TransferFunction& transfer,
                         MonoClassField* field, const char* name, MonoClass* elementClass)
{
    if (!MayNest(context, name))
        return;
    MonoObject* instance = context.instance;
    const char* className = mono_class_get_name(elementClass);
    if constexpr (kIsTypeTree<TransferFunction>)
    {
        // The outer node bears the name of the element class and each element is called "Generic
        // Mono". The safe read below looks for the same names, so both must be changed together.
        transfer.BeginTransfer(name, className, nullptr, kScriptFieldMetaFlags);
        SInt32 size = 0;
        transfer.BeginArrayTransfer("Array", "Array", size, 0);
        transfer.BeginTransfer("data", "Generic Mono", nullptr, 0);
        // Elements are described from an object that is never constructed nor kept.
        if (MonoObject* standIn = mono_object_new(mono_domain_get(), elementClass))
            WalkNestedObject(context, transfer, standIn, elementClass);
        transfer.EndTransfer();
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (kIsSafeRead<TransferFunction>)
    {
        if (transfer.BeginTransfer(name, className, nullptr) == SafeBinaryRead::kNotFound)
            return;
        // Goes in as the present length and is passed by reference to BeginArrayTransfer. From
        // there on it is used as the number of stored elements.
        SInt32 count = ManagedArrayLength(GetFieldObject<MonoArray>(instance, field));
        if (transfer.BeginArrayTransfer("Array", "Array", count))
        {
            MonoArray* array = ResizeNestedArray(instance, field, elementClass, count);
            // If the array could not be made, no element is read, but the array and field nodes
            // are still closed below.
            for (int i = 0; array != nullptr && i < count; ++i)
            {
                MonoObject* element = GetOrCreateArrayElement(array, i, elementClass);
                const int found = transfer.BeginTransfer("data", "Generic Mono", nullptr);
                // An element without data keeps the values it has. As its node was not entered,
                // the closing call is skipped for it.
                if (found == SafeBinaryRead::kNotFound)
                    continue;
                if (found > 0 && element != nullptr)
                    WalkNestedObject(context, transfer, element, elementClass);
                transfer.EndTransfer();
            }
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (kIsStreamedRead<TransferFunction>)
    {
        // The mirror of the writing branch at the end: first the count, then the fields of each
        // element back to back.
        SInt32 count = 0;
        transfer.Transfer(count, "size");
        CacheWrapReader& cache = transfer.GetCache();
        // Every element takes at least a byte in any useful stream: a larger count is damage, which the
        // cursor reports.
        if (count < 0 || count > cache.GetBytesLeft())
        {
            // Called so that the damage is reported. The count then drops to 0 and the field gets
            // an empty array: with 5 bytes left, a stored count of 1000 would otherwise lead to
            // 1000 constructed objects.
            cache.CheckBounds(cache.GetPosition(), count);
            count = 0;
        }
        WalkArrayElements(context, transfer, ResizeNestedArray(instance, field, elementClass, count),
                          elementClass);
    }
    else if constexpr (kIsRemap<TransferFunction>)
    {
        transfer.PushMetaFlag(kScriptFieldMetaFlags);
        // The array is neither resized nor stored again, so a null field stays null in a remap.
        WalkArrayElements(context, transfer, GetFieldObject<MonoArray>(instance, field), elementClass);
        transfer.PopMetaFlag();
    }
    else
    {
        // Three elements are written as the count 3 followed by the fields of each. A null array
        // is written as 0 alone.
        MonoArray* array = GetFieldObject<MonoArray>(instance, field);
        SInt32 count = ManagedArrayLength(array);
        transfer.Transfer(count, "size");
        WalkArrayElements(context, transfer, array, elementClass);
    }
}

// Joins each element kind to the native type that stands for it. Adding a kind to
// ClassifyArrayElement has no effect until it gets a case here as well.
template <class TransferFunction>
void TransferArrayField(const ScriptFieldWalkContext& context, TransferFunction& transfer,
                        MonoClassField* field, const char* name, MonoClass* elementClass)
{
    MonoObject* instance = context.instance;
    switch (ClassifyArrayElement(elementClass, context))
    {
    case FieldKind::kInt:
        return TransferSimpleArray<ScriptInt>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kFloat:
        return TransferSimpleArray<float>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kByte:
        return TransferSimpleArray<UInt8>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kString:
        return TransferSimpleArray<std::string>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kVector3:
        return TransferSimpleArray<Vector3f>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kVector2:
        return TransferSimpleArray<Vector2f>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kVector4:
        return TransferSimpleArray<Vector4Record>(transfer, instance, field, name, elementClass,
                                                  context.state);
    case FieldKind::kQuaternion:
        return TransferSimpleArray<Quaternionf>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kMatrix:
        return TransferSimpleArray<Matrix4x4f>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kColor:
        return TransferSimpleArray<ColorRGBAf>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kRect:
        return TransferSimpleArray<Rectf>(transfer, instance, field, name, elementClass, context.state);
    case FieldKind::kLayerMask:
        return TransferSimpleArray<LayerMaskRecord>(transfer, instance, field, name, elementClass,
                                                    context.state);
    case FieldKind::kReference:
        return TransferSimpleArray<ScriptReference>(transfer, instance, field, name, elementClass,
                                                    context.state);
    case FieldKind::kNested:
        return TransferNestedArray(context, transfer, field, name, elementClass);
    // Elements that were refused end here, and the field is skipped in the same way by all
    // visitors.
    default:
        return;
    }
}

template <class TransferFunction>
void TransferField(const ScriptFieldWalkContext& context, TransferFunction& transfer, MonoClassField* field)
{
    MonoClass* klass = nullptr;
    // Classified before anything is handed to the visitor, so an unsupported field leaves no trace
    // in the data.
    const FieldKind kind = ClassifyFieldType(mono_field_get_type(field), klass, context);
    if (kind == FieldKind::kNone)
        return;
    const char* name = mono_field_get_name(field);
    // Mono's field offset counts from the start of the object, header included, so it can be added
    // to the object pointer directly. This holds because the walked levels are class objects and
    // not structs.
    char* place = reinterpret_cast<char*>(context.instance) + mono_field_get_offset(field);
    switch (kind)
    {
    case FieldKind::kByte:
        if constexpr (!kIsRemap<TransferFunction>)
        {
            transfer.Transfer(*reinterpret_cast<UInt8*>(place), name, kByteFieldMetaFlags);
            // Pads after the single byte so that the next field starts aligned. Reader and writer
            // must both do it, or the fields after it would be read from the wrong place.
            transfer.Align();
        }
        return;
    case FieldKind::kInt:
        return TransferValueRecord<ScriptInt>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kFloat:
        return TransferValueRecord<float>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kDouble:
        return TransferValueRecord<double>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kString:
        return TransferStringField(transfer, context.instance, field, name, context.state);
    case FieldKind::kVector2:
        return TransferValueRecord<Vector2f>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kVector3:
        return TransferValueRecord<Vector3f>(transfer, place, name, kRecordNodeMetaFlags);
    case FieldKind::kVector4:
        return TransferValueRecord<Vector4Record>(transfer, place, name, kRecordNodeMetaFlags);
    case FieldKind::kRect:
        return TransferValueRecord<Rectf>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kQuaternion:
        return TransferValueRecord<Quaternionf>(transfer, place, name, kRecordNodeMetaFlags);
    case FieldKind::kMatrix:
        return TransferValueRecord<Matrix4x4f>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kColor:
        return TransferValueRecord<ColorRGBAf>(transfer, place, name, kRecordNodeMetaFlags);
    case FieldKind::kLayerMask:
        return TransferValueRecord<LayerMaskRecord>(transfer, place, name, kScriptFieldMetaFlags);
    case FieldKind::kReference:
        return TransferReferenceField(transfer, context.instance, field, name, klass);
    case FieldKind::kCurve:
        return TransferCurveField(transfer, context.instance, field, name, klass);
    case FieldKind::kNested:
        return TransferNestedField(context, transfer, field, name, klass);
    case FieldKind::kArray:
        // Here klass is the class of the elements, as ClassifyFieldType returns it for arrays, not
        // the class of the array.
        return TransferArrayField(context, transfer, field, name, klass);
    default:
        return;
    }
}

bool IsSerializedField(UInt32 flags, bool serializePrivate)
{
    // These exclusions come first, so private serialization does not bring back a static, readonly
    // or NonSerialized field.
    if ((flags & (kFieldStatic | kFieldInitOnly | kFieldNotSerialized)) != 0)
        return false;
    // Private, assembly and family-or-assembly have bit 0 set; family (protected) is 4.
    const bool isPublic = (flags & 0x1) == 0 && (flags & 0xF) != 4;
    // A public field has the access value 6, with bit 0 clear, and passes. A private one is 1 and
    // a protected one 4, and both need serializePrivate.
    return isPublic || serializePrivate;
}
} // namespace

// Looks at the attributes placed on this class itself and not at those of its bases, which is why
// the walker asks again for each base class.
bool HasSerializePrivateVariables(MonoClass* klass, const CommonScriptingClasses& common)
{
    if (klass == nullptr || common.serializePrivateVariables == nullptr)
        return false;
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_class(klass);
    if (attributes == nullptr)
        return false;
    // The attribute list belongs to the caller and has to be freed, so the answer is taken from it
    // first.
    const bool has = mono_custom_attrs_has_attr(attributes, common.serializePrivateVariables) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

template <class TransferFunction>
void ScriptFieldSerializationWalker(const ScriptFieldWalkContext& context, TransferFunction& transfer)
{
    const CommonScriptingClasses& common = *context.common;
    MonoClass* parent = mono_class_get_parent(context.klass);
    // For scripts the climb ends below MonoBehaviour or ScriptableObject, whose own fields are not
    // script data. A nested class climbs to System.Object, whose parent is null.
    if (parent != nullptr && parent != common.monoBehaviour && parent != common.scriptableObject)
    {
        // The base level works on the same instance at the same depth, since inheritance is not
        // nesting. With x declared in class A and y in B derived from A, the order is x, then y.
        ScriptFieldWalkContext base = context;
        base.klass = parent;
        base.serializePrivate = HasSerializePrivateVariables(parent, common);
        ScriptFieldSerializationWalker(base, transfer);
    }

    // Mono keeps its place in this variable, which must start as null. The loop yields the fields
    // declared by this class alone, so inherited ones are not visited twice.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(context.klass, &iterator))
    {
        if (IsSerializedField(mono_field_get_flags(field), context.serializePrivate))
            TransferField(context, transfer, field);
    }

    if constexpr (kStoresBack<TransferFunction>)
    {
        // Runs after the loop, so that the managed Apply method finds all fields of the style
        // already stored. Visitors that leave the instance unchanged do not call it.
        if (common.guiStyle != nullptr && context.klass == common.guiStyle)
            CallMethodOnInstanceByName(context.instance, "Apply", nullptr, nullptr);
    }
}

// The entry point for a whole script instance. Bad text is reported to damagedTexts if the caller
// gives one, and null is allowed there.
template <class TransferFunction>
void TransferScriptFields(MonoObject* instance, MonoClass* klass, TransferFunction& transfer,
                          DamagedScriptTexts* damagedTexts)
{
    MonoManager* manager = GetMonoManagerOrNull();
    // Without an instance, a class or a manager nothing is transferred and no error is raised.
    if (instance == nullptr || klass == nullptr || manager == nullptr)
        return;
    // Lives on the stack and is pointed to by every level's context, so no context may outlast
    // this call.
    ScriptFieldWalkState state;
    state.damagedTexts = damagedTexts;
    ScriptFieldWalkContext context;
    context.instance = instance;
    context.klass = klass;
    context.common = &manager->GetCommonClasses();
    context.serializePrivate = HasSerializePrivateVariables(klass, *context.common);
    context.state = &state;
    ScriptFieldSerializationWalker(context, transfer);
}

// The templates are defined in a source file, where other files cannot instantiate them. A new
// visitor type has to be added to the list below, or its callers will fail to link.
#define ZELVO_INSTANTIATE_SCRIPT_FIELDS(TransferFunction)                                                    \
    template void ScriptFieldSerializationWalker<TransferFunction>(const ScriptFieldWalkContext&,            \
                                                                   TransferFunction&);                       \
    template void TransferScriptFields<TransferFunction>(MonoObject*, MonoClass*, TransferFunction&,         \
                                                         DamagedScriptTexts*);

ZELVO_INSTANTIATE_SCRIPT_FIELDS(TypeTreeTransfer)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(SafeBinaryRead)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(BinaryWrite)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(SwappedBinaryWrite)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(BinaryRead)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(SwappedBinaryRead)
ZELVO_INSTANTIATE_SCRIPT_FIELDS(PPtrRemapTransfer)
