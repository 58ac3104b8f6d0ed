/*
 * Writes the fields of script behaviours in the forms the engine can store, reads them into new
 * behaviours and compares what the scripts say about themselves. WriteBehaviour, ReadBehaviour and
 * SafeReadBehaviour run a transfer straight over a byte vector, while RoundTrip chooses among them
 * or goes through a whole serialized file. Other tests look at the type tree, the exact bytes,
 * damaged input, null nested objects, ID remapping and the nesting limit. A safe read goes by the
 * type tree, so tree and bytes must come from the same source behaviour.
 */
#include "MonoTestFixture.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Mono/MonoBehaviourSerialization.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/SwapStreamByTypeTree.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace
{
// The streamed forms are read in field order with no description, the safe forms by a type tree,
// and the file forms through SerializedFile. Each comes in native and in swapped byte order.
enum class Route
{
    kStreamed,
    kSwappedStreamed,
    kSafe,
    kSwappedSafe,
    kFile,
    kSwappedFile,
};

/// Maps the local IDs of a file back to the instance IDs the test wrote.
class LocalIDResolver : public InstanceIDResolver
{
public:
    void InstanceIDToFileIDAndPathID(SInt32 instanceID, SInt32& fileID, SInt32& pathID) override
    {
        fileID = 0;
        pathID = 0;
        // The map is keyed by local ID, so this direction has to search. An instance ID that was
        // not written leaves both results at 0; local IDs start at 1, so 0 stays free to mean no
        // object.
        for (const auto& [local, id] : instanceIDs)
        {
            if (id == instanceID)
                pathID = local;
        }
    }
    SInt32 FileIDAndPathIDToInstanceID(SInt32 fileID, SInt32 pathID) override
    {
        auto found = instanceIDs.find(pathID);
        // Only file 0, the file being read, is known here. Another file or an unlisted local ID
        // gives instance ID 0.
        return fileID == 0 && found != instanceIDs.end() ? found->second : 0;
    }
    std::map<SInt32, SInt32> instanceIDs;
};

// Runs the behaviour's Transfer with the given writer type over a growing byte vector and returns
// the bytes. The writer type decides the byte order. End closes the cache before the vector is
// returned.
template <class Writer>
std::vector<UInt8> WriteBehaviour(MonoBehaviour& behaviour, UInt32 flags = 0)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    Writer writer(flags);
    writer.GetCache().InitWrite(cache, 0);
    behaviour.Transfer(writer);
    writer.GetCache().End();
    return bytes;
}

// The stream holds values without names or types, so Reader must match the byte order of the
// writer. The stored script reference comes before the script fields and decides which fields are
// read, so the behaviour needs no script beforehand.
template <class Reader>
void ReadBehaviour(MonoBehaviour& behaviour, std::vector<UInt8>& bytes)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    Reader reader;
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    behaviour.Transfer(reader);
    reader.GetCache().End();
}

// Reads by the tree that describes the stored data, which may differ from what the class looks
// like now. One reader serves both byte orders, so swapped data has to be announced by
// kTransferSwapEndian in flags. The conversions are registered before the read because a stored
// type or version may need one.
void SafeReadBehaviour(MonoBehaviour& behaviour, const TypeTree& tree, std::vector<UInt8>& bytes,
                       UInt32 flags)
{
    RegisterSafeReadConversions();
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SafeBinaryRead reader;
    reader.InitSafeRead(tree, cache, 0, static_cast<int>(bytes.size()), flags);
    behaviour.TransferSafeBinaryRead(reader);
    reader.End();
}

/// The names and type names of the script fields in a behaviour's type tree (after "m_Name").
std::vector<std::pair<std::string, std::string>> ScriptFieldNodes(const TypeTree& root)
{
    std::vector<std::pair<std::string, std::string>> nodes;
    bool afterName = false;
    for (const TypeTree& child : root.m_Children)
    {
        if (afterName)
            nodes.emplace_back(child.m_Name, child.m_Type);
        // Set after the test above, so "m_Name" itself is left out and the list starts with the
        // child behind it.
        afterName = afterName || child.m_Name == "m_Name";
    }
    return nodes;
}

// Looks at direct children only and returns null if none has the name. Array elements are
// therefore reached in steps: the field, its "Array", then "data".
const TypeTree* FindChild(const TypeTree& node, const std::string& name)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_Name == name)
            return &child;
    }
    return nullptr;
}

/// Remaps every instance ID through a table.
class TableRemap : public GenerateIDFunctor
{
public:
    SInt32 GenerateInstanceID(SInt32 instanceID, UInt32 metaFlags) override
    {
        // The flags of repeated visits to one ID are joined, so a test can ask afterwards how a
        // reference was announced. An ID missing from the table maps to itself, so references a
        // test does not list stay as they are.
        flagsSeen[instanceID] |= metaFlags;
        auto found = table.find(instanceID);
        return found != table.end() ? found->second : instanceID;
    }
    std::map<SInt32, SInt32> table;
    std::map<SInt32, UInt32> flagsSeen;
};
} // namespace

class ScriptFieldTest : public ScriptTest
{
protected:
    void TearDown() override
    {
        // These objects go before the base class takes down the scene and its managers. IDs are
        // kept instead of pointers, so an object that is already gone is looked up and not reached
        // through a stale pointer.
        for (int id : m_ObjectIDs)
            DeleteObject(Object::LookupInstanceID(id));
        ScriptTest::TearDown();
    }

    MonoBehaviour* MakeBehaviour(const char* script) { return AddScript(*MakeGameObject(script), script); }

    /// A behaviour as a file read creates it: no game object, no script yet.
    MonoBehaviour* ProduceBehaviour()
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(CLASS_MonoBehaviour));
        m_ObjectIDs.push_back(behaviour->GetInstanceID());
        return behaviour;
    }

    MonoObject* CallScript(MonoBehaviour& behaviour, const char* method, MonoObject* argument = nullptr)
    {
        return CallMethodOnInstanceByName(behaviour.GetInstance(), method, argument, &behaviour);
    }

    std::string Text(MonoBehaviour& behaviour, const char* method)
    {
        return MonoStringToStdString(reinterpret_cast<MonoString*>(CallScript(behaviour, method)));
    }

    int Int(MonoBehaviour& behaviour, const char* method)
    {
        MonoObject* boxed = CallScript(behaviour, method);
        // The script returns its int boxed, and unboxing gives a pointer to the value inside the
        // box. -999 marks a call that returned nothing, so it cannot pass for one of the expected
        // numbers.
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -999;
    }

    void CallWithInt(MonoBehaviour& behaviour, const char* method, int value)
    {
        // Arguments travel as MonoObject pointers, so a plain int has to be boxed first.
        MonoObject* boxed = mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
        CallScript(behaviour, method, boxed);
    }

    MonoClassField* Field(MonoBehaviour& behaviour, const char* name)
    {
        return mono_class_get_field_from_name(behaviour.GetClass(), name);
    }

    template <class T>
    T GetField(MonoBehaviour& behaviour, const char* name)
    {
        // Mono copies the raw field value into this variable, so T must have the size of the
        // field: int for an int field, an object pointer for a reference. A smaller T would be
        // written past its end.
        T value{};
        mono_field_get_value(behaviour.GetInstance(), Field(behaviour, name), &value);
        return value;
    }

    /// Writes source by the route and reads it into a new behaviour.
    MonoBehaviour* RoundTrip(MonoBehaviour& source, Route route)
    {
        switch (route)
        {
        case Route::kStreamed:
        case Route::kSwappedStreamed:
        {
            MonoBehaviour* copy = ProduceBehaviour();
            if (route == Route::kStreamed)
            {
                std::vector<UInt8> bytes = WriteBehaviour<BinaryWrite>(source);
                ReadBehaviour<BinaryRead>(*copy, bytes);
            }
            else
            {
                std::vector<UInt8> bytes = WriteBehaviour<SwappedBinaryWrite>(source);
                ReadBehaviour<SwappedBinaryRead>(*copy, bytes);
            }
            return copy;
        }
        case Route::kSafe:
        case Route::kSwappedSafe:
        {
            const bool swapped = route == Route::kSwappedSafe;
            TypeTree tree;
            GenerateTypeTree(source, tree);
            std::vector<UInt8> bytes =
                swapped ? WriteBehaviour<SwappedBinaryWrite>(source) : WriteBehaviour<BinaryWrite>(source);
            MonoBehaviour* copy = ProduceBehaviour();
            // Both byte orders use the same SafeBinaryRead; only the flag tells it that the bytes
            // were written by SwappedBinaryWrite.
            SafeReadBehaviour(*copy, tree, bytes, swapped ? UInt32(kTransferSwapEndian) : 0u);
            return copy;
        }
        case Route::kFile:
        case Route::kSwappedFile:
        {
            LocalIDResolver resolver;
            SerializedFileWriter writer(kCurrentSerializedFileVersion, route == Route::kSwappedFile);
            SInt32 local = 1;
            // The script gets local ID 1, m_Target 2 and the source 3, which is the ID ReadObject
            // asks for below; changing this order breaks that call. m_Target is dereferenced here,
            // so a test must set it before a file route even if its script holds no reference to
            // it.
            for (Object* object : std::initializer_list<Object*>{source.GetScript(), m_Target, &source})
            {
                writer.AddObject(*object, local);
                resolver.instanceIDs[local++] = object->GetInstanceID();
            }
            std::vector<UInt8> bytes;
            EXPECT_TRUE(writer.WriteToMemory(bytes));
            SerializedFile file;
            EXPECT_TRUE(
                file.InitializeFromMemory("memory", bytes.data(), static_cast<int>(bytes.size()), 0x100));
            // Must be set before ReadObject, which turns the stored local IDs back into instance
            // IDs. Without it the script and object references could not lead back to the objects
            // written above.
            file.SetInstanceIDResolver(&resolver);
            Object* read = file.ReadObject(3, 0, 0, nullptr, nullptr);
            if (read == nullptr)
                return nullptr;
            m_ObjectIDs.push_back(read->GetInstanceID());
            return static_cast<MonoBehaviour*>(read);
        }
        }
        return nullptr;
    }

    /// A behaviour of AllFields with every field set away from its default.
    MonoBehaviour* MakeFilledBehaviour()
    {
        m_Target = MakeGameObject("target");
        MonoBehaviour* source = MakeBehaviour("AllFields");
        // Fill receives the managed wrapper of m_Target, so the reference fields point to an
        // object that outlives the round trip and can be found again by its ID.
        CallScript(*source, "Fill", GetMonoWrapper(m_Target));
        return source;
    }

    Zelvo::GameObject* m_Target = nullptr;
    std::vector<int> m_ObjectIDs;
};

class ScriptFieldRoundTrip : public ScriptFieldTest, public testing::WithParamInterface<Route>
{
};

TEST_P(ScriptFieldRoundTrip, EveryFieldKindComesBackUnchanged)
{
    MonoBehaviour* source = MakeFilledBehaviour();
    std::string expected = Text(*source, "Describe");
    // The unserialized fields (long, char, byte enum, [NonSerialized], protected, internal, private) come
    // back at their constructor values: 1, 'a', Small, 1, 1, 1, 1; the base's private field is 2 in both.
    const std::string filledTail = "|2|z|Large|2|2|2|2|2";
    // Confirms that the description really ends with the unserialized values, so the replacement
    // below changes those and nothing else.
    ASSERT_EQ(expected.rfind(filledTail), expected.size() - filledTail.size());
    expected.replace(expected.size() - filledTail.size(), filledTail.size(), "|1|a|Small|1|1|1|1|2");
    // A new behaviour must describe itself differently from the expected text. Otherwise a read
    // that did nothing would pass.
    ASSERT_NE(Text(*MakeBehaviour("AllFields"), "Describe"), expected);

    LogCapture log;
    MonoBehaviour* copy = RoundTrip(*source, GetParam());
    const std::string printed = log.Take();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->GetInstance(), nullptr);
    EXPECT_EQ(copy->GetScript(), source->GetScript());
    // The peer field named the source itself, so the copy's peer is the source too.
    EXPECT_EQ(Text(*copy, "Describe"), expected);
    // A route that restores the values but prints a warning on the way fails too.
    EXPECT_EQ(printed, "");
}

// The managed curve keeps the pointer to its native curve in its first field, behind the object
// header, so the pointer is copied from that offset. Putting another field first in the managed
// class would break this. A null managed curve gives null.
AnimationCurve* NativeCurve(MonoObject* managedCurve)
{
    AnimationCurve* curve = nullptr;
    if (managedCurve != nullptr)
        std::memcpy(&curve, reinterpret_cast<char*>(managedCurve) + GetFirstFieldOffset(), sizeof(curve));
    return curve;
}

TEST_P(ScriptFieldRoundTrip, CurveKeysAndWrapModesComeBack)
{
    m_Target = MakeGameObject("target");
    MonoBehaviour* source = MakeBehaviour("CurveHolder");
    TypeTree tree;
    GenerateTypeTree(*source, tree); // creates the null curve
    ASSERT_NE(FindChild(tree, "curve"), nullptr);
    EXPECT_EQ(FindChild(tree, "curve")->m_Type, "AnimationCurve");
    AnimationCurve* curve = NativeCurve(GetField<MonoObject*>(*source, "curve"));
    ASSERT_NE(curve, nullptr);
    // A key lists time, value, inSlope and outSlope. The second key uses four different numbers,
    // 2, -3, 0.25 and 4, so members that change places in any route are noticed.
    curve->GetKeys() = {{0.0f, 1.0f, 0.5f, -0.5f}, {2.0f, -3.0f, 0.25f, 4.0f}};
    curve->m_PreInfinity = AnimationCurve::kWrapPingPong;
    curve->m_PostInfinity = AnimationCurve::kWrapRepeat;

    MonoBehaviour* copy = RoundTrip(*source, GetParam());
    ASSERT_NE(copy, nullptr);
    AnimationCurve* read = NativeCurve(GetField<MonoObject*>(*copy, "curve"));
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->GetKeys().size(), 2u);
    EXPECT_EQ(read->GetKeys()[1].time, 2.0f);
    EXPECT_EQ(read->GetKeys()[1].value, -3.0f);
    EXPECT_EQ(read->GetKeys()[1].inSlope, 0.25f);
    EXPECT_EQ(read->GetKeys()[1].outSlope, 4.0f);
    EXPECT_EQ(read->m_PreInfinity, AnimationCurve::kWrapPingPong);
    EXPECT_EQ(read->m_PostInfinity, AnimationCurve::kWrapRepeat);
    // A plain int next to the curve: in a streamed read it would come out wrong if the curve took
    // more or fewer bytes than were written for it.
    EXPECT_EQ(GetField<int>(*copy, "after"), 5);
}

TEST_P(ScriptFieldRoundTrip, ValueRecordsComeBackUnchanged)
{
    m_Target = MakeGameObject("target");
    MonoBehaviour* source = MakeBehaviour("ValueFields");
    CallScript(*source, "Fill");
    const std::string expected = Text(*source, "Describe");
    ASSERT_NE(Text(*MakeBehaviour("ValueFields"), "Describe"), expected);
    MonoBehaviour* copy = RoundTrip(*source, GetParam());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Text(*copy, "Describe"), expected);
}

std::string RouteName(const testing::TestParamInfo<Route>& info)
{
    // Indexed by the value of the enum, so the names must stand in the order of Route. A new route
    // needs its name at the same position.
    const char* const names[] = {"Streamed", "SwappedStreamed", "Safe", "SwappedSafe", "File", "SwappedFile"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Routes, ScriptFieldRoundTrip,
                         testing::Values(Route::kStreamed, Route::kSwappedStreamed, Route::kSafe,
                                         Route::kSwappedSafe, Route::kFile, Route::kSwappedFile),
                         RouteName);

TEST_F(ScriptFieldTest, TypeTreeListsSerializedFieldsBaseFirstWithTheirTypes)
{
    MonoBehaviour* behaviour = MakeFilledBehaviour();
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    EXPECT_EQ(tree.m_Type, "MonoBehaviour");
    typedef std::vector<std::pair<std::string, std::string>> Nodes;
    // Skipped: long, List<int>, char, double[], the byte-sized enum, readonly, [NonSerialized], static,
    // const, protected, internal and private fields.
    const Nodes expected = {{"baseNumber", "int"},
                            {"flag", "UInt8"},
                            {"small", "UInt8"},
                            {"count", "int"},
                            {"speed", "float"},
                            {"precise", "double"},
                            {"title", "string"},
                            {"mood", "int"},
                            {"numbers", "vector"},
                            {"ratios", "vector"},
                            {"bytes", "vector"},
                            {"flags", "vector"},
                            {"names", "vector"},
                            {"moods", "vector"},
                            {"target", "PPtr<$GameObject>"},
                            {"peer", "PPtr<$AllFields>"},
                            {"targets", "vector"},
                            {"inner", "FieldInner"},
                            {"inners", "FieldInner"}};
    // The comparison covers order as well as names, so it fixes the order of the stream, with base
    // class fields first. An array of nested objects carries the element's class name, while other
    // arrays are called "vector".
    EXPECT_EQ(ScriptFieldNodes(tree), expected);

    const TypeTree* flag = FindChild(tree, "flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->m_MetaFlag & 0x900u, 0x900u);
    // A one-byte field is padded after its value to the next multiple of 4; StreamProbeTest shows
    // the same rule in bytes, where a single flag takes 1, 0, 0, 0.
    EXPECT_NE(flag->m_MetaFlag & kMetaAlignAfter, 0u);
    // A byte vector pads after its array, inside the vector node.
    const TypeTree* bytesArray = FindChild(*FindChild(tree, "bytes"), "Array");
    ASSERT_NE(bytesArray, nullptr);
    EXPECT_NE(bytesArray->m_MetaFlag & kMetaAlignAfter, 0u);
    EXPECT_EQ(FindChild(*FindChild(*FindChild(tree, "targets"), "Array"), "data")->m_Type,
              "PPtr<$GameObject>");
    // Nested classes hold their fields without the field of their own class.
    const Nodes innerFields = {
        {"number", "int"}, {"text", "string"}, {"target", "PPtr<$GameObject>"}, {"values", "vector"}};
    Nodes inner;
    for (const TypeTree& child : FindChild(tree, "inner")->m_Children)
        inner.emplace_back(child.m_Name, child.m_Type);
    EXPECT_EQ(inner, innerFields);
    // The array field is named after the element class, but its element node is typed "Generic
    // Mono". Its children must still equal those of the single nested object.
    const TypeTree* element = FindChild(*FindChild(*FindChild(tree, "inners"), "Array"), "data");
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->m_Type, "Generic Mono");
    Nodes elementFields;
    for (const TypeTree& child : element->m_Children)
        elementFields.emplace_back(child.m_Name, child.m_Type);
    EXPECT_EQ(elementFields, innerFields);
}

TEST_F(ScriptFieldTest, PrivateFieldsAttributeCoversOnlyItsOwnClass)
{
    MonoBehaviour* behaviour = MakeBehaviour("PrivateFields");
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    typedef std::vector<std::pair<std::string, std::string>> Nodes;
    // The base's private field and the nested class's private field stay out.
    const Nodes expected = {{"baseNumber", "int"}, {"secret", "int"}, {"guarded", "int"},
                            {"inside", "int"},     {"open", "int"},   {"nested", "PrivateInner"}};
    EXPECT_EQ(ScriptFieldNodes(tree), expected);
    const TypeTree* nested = FindChild(tree, "nested");
    // Checked with ASSERT because front() on an empty list is undefined.
    ASSERT_EQ(nested->m_Children.size(), 1u);
    EXPECT_EQ(nested->m_Children.front().m_Name, "shown");
}

namespace
{
void AppendWord(std::vector<UInt8>& bytes, UInt32 word)
{
    // Lowest byte first: 5 becomes 05 00 00 00. This is the unswapped form that BinaryWrite is
    // compared with.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<UInt8>(word >> (8 * i)));
}
void AppendBytes(std::vector<UInt8>& bytes, std::initializer_list<int> values)
{
    for (int value : values)
        bytes.push_back(static_cast<UInt8>(value));
}
} // namespace

// Builds by hand the exact stream of a StreamProbe behaviour and notes where its array counts and
// its reference lie, so the tests can compare it whole or damage one place. A field added to the
// script or to the behaviour's own data must be added here in the same position.
class StreamProbeTest : public ScriptFieldTest
{
protected:
    void SetUp() override
    {
        ScriptFieldTest::SetUp();
        m_Target = MakeGameObject("target");
        m_Probe = MakeBehaviour("StreamProbe");
        MonoObject* wrapper = GetMonoWrapper(m_Target);
        // For a reference field Mono takes the object pointer itself as the value, not the address
        // of a variable holding it, unlike the read in GetField.
        mono_field_set_value(m_Probe->GetInstance(), Field(*m_Probe, "target"), wrapper);

        // Without file references a reference is its instance ID, then 0.
        AppendWord(m_Expected, m_Probe->GetGameObjectPtr()->GetInstanceID());
        AppendWord(m_Expected, 0);
        AppendBytes(m_Expected, {1, 0, 0, 0}); // m_Enabled, padded
        AppendWord(m_Expected, m_Probe->GetScript()->GetInstanceID());
        AppendWord(m_Expected, 0);
        AppendWord(m_Expected, 0);             // m_Name
        AppendBytes(m_Expected, {1, 0, 0, 0}); // on
        // Offset 28: 8 bytes for the game object, 4 for m_Enabled, 8 for the script, 4 for the
        // empty name and 4 for the padded flag. The reference then starts at 52 and the numbers at
        // 60, and the whole stream has 68 bytes.
        m_FlagsCount = m_Expected.size();
        AppendWord(m_Expected, 5);
        AppendBytes(m_Expected, {1, 0, 1, 1, 0, 0, 0, 0}); // five bools, padded to the next multiple of 4
        AppendWord(m_Expected, 5);
        AppendBytes(m_Expected, {'a', 'b', 'c', 'd', 'e', 0, 0, 0});
        m_TargetWord = m_Expected.size();
        AppendWord(m_Expected, m_Target->GetInstanceID());
        AppendWord(m_Expected, 0);
        m_NumbersCount = m_Expected.size();
        AppendWord(m_Expected, 1);
        AppendWord(m_Expected, 7);
    }

    std::vector<UInt8> m_Expected;
    std::size_t m_FlagsCount = 0, m_TargetWord = 0, m_NumbersCount = 0;
    MonoBehaviour* m_Probe = nullptr;
};

TEST_F(StreamProbeTest, StreamedFormIsExact)
{
    EXPECT_EQ(WriteBehaviour<BinaryWrite>(*m_Probe), m_Expected);
    // The big-endian form is the same stream with every value reversed, as the type tree tells them apart.
    TypeTree tree;
    GenerateTypeTree(*m_Probe, tree);
    std::vector<UInt8> swapped = m_Expected;
    // The swap returns how far it walked. Reaching the full size shows that the tree describes
    // every byte of the stream, padding included.
    ASSERT_EQ(SwapStreamByTypeTree(tree, swapped, true), static_cast<SInt64>(swapped.size()));
    EXPECT_EQ(WriteBehaviour<SwappedBinaryWrite>(*m_Probe), swapped);
}

TEST_F(StreamProbeTest, ReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    std::vector<UInt8> bytes = m_Expected;
    const SInt32 behaviourID = m_Probe->GetInstanceID();
    // The probe's own ID belongs to a live object of the wrong class, so this tests the class
    // check and not a failed lookup.
    std::memcpy(&bytes[m_TargetWord], &behaviourID, 4);
    MonoBehaviour* copy = ProduceBehaviour();
    LogCapture log;
    ReadBehaviour<BinaryRead>(*copy, bytes);
    EXPECT_TRUE(log.Contains("is a StreamProbe, not a GameObject"));
    EXPECT_EQ(GetField<MonoObject*>(*copy, "target"), nullptr);

    // A valid reference read into the same behaviour afterwards is accepted, so the refusal leaves
    // nothing behind.
    ReadBehaviour<BinaryRead>(*copy, m_Expected);
    EXPECT_EQ(GetField<MonoObject*>(*copy, "target"), GetMonoWrapper(m_Target));
}

TEST_F(StreamProbeTest, ArrayCountBeyondTheDataIsRefused)
{
    for (std::size_t offset : {m_FlagsCount, m_NumbersCount})
    {
        std::vector<UInt8> bytes = m_Expected;
        // Still positive as a signed number, so a test for negative counts would not stop it. For
        // the ints it would mean 2147483632 elements of 4 bytes, a size that no longer fits in 32
        // bits.
        const SInt32 huge = 0x7FFFFFF0;
        std::memcpy(&bytes[offset], &huge, 4);
        MonoBehaviour* copy = ProduceBehaviour();
        LogCapture log;
        ReadBehaviour<BinaryRead>(*copy, bytes);
        EXPECT_NE(log.Take(), "") << "offset " << offset;
        const char* field = offset == m_FlagsCount ? "flags" : "numbers";
        MonoArray* array = GetField<MonoArray*>(*copy, field);
        // A refused count leaves an empty array and not null.
        ASSERT_NE(array, nullptr) << field;
        EXPECT_EQ(mono_array_length(array), 0u) << field;
    }
}

TEST_F(StreamProbeTest, StoredScriptReplacesTheInstanceBeforeFieldsAreRead)
{
    MonoBehaviour* other = ProduceBehaviour();
    // The behaviour starts with an instance of another class. The script reference in the stream
    // must replace it before the fields are visited, or the StreamProbe bytes would be read in the
    // layout of AllFields.
    other->SetScript(Script("AllFields"));
    ASSERT_STREQ(mono_class_get_name(other->GetClass()), "AllFields");
    ReadBehaviour<BinaryRead>(*other, m_Expected);
    EXPECT_EQ(other->GetScript(), m_Probe->GetScript());
    EXPECT_STREQ(mono_class_get_name(other->GetClass()), "StreamProbe");
    EXPECT_EQ(GetField<MonoObject*>(*other, "target"), GetMonoWrapper(m_Target));
}

// The lengths the target has before the read; the stored ones are always 3 numbers and 2 inners.
// With 5 and 3 new arrays are made, so nothing is kept; with 3 and 2 both arrays and the first
// inner element stay the same objects.
struct SafeArrayCase
{
    int currentNumbers;
    int currentInners;
    const char* kept; // numbers array, inners array, first inner element
};

class SafeArrayReuse : public ScriptFieldTest, public testing::WithParamInterface<SafeArrayCase>
{
};

TEST_P(SafeArrayReuse, ArraysOfTheStoredLengthAreKept)
{
    MonoBehaviour* source = MakeFilledBehaviour();
    CallWithInt(*source, "SetNumbers", 3);
    CallWithInt(*source, "SetInners", 2);
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    std::vector<UInt8> bytes = WriteBehaviour<BinaryWrite>(*source);

    MonoBehaviour* target = ProduceBehaviour();
    target->SetScript(source->GetScript()); // the same script asset, so reading keeps the instance
    CallScript(*target, "Fill", GetMonoWrapper(m_Target));
    CallWithInt(*target, "SetNumbers", GetParam().currentNumbers);
    CallWithInt(*target, "SetInners", GetParam().currentInners);
    // Notes the current arrays so that Kept can compare them after the read. It has to follow the
    // calls that set the lengths.
    CallScript(*target, "Remember");
    MonoObject* before = target->GetInstance();
    SafeReadBehaviour(*target, tree, bytes, 0);
    EXPECT_EQ(before, target->GetInstance());
    EXPECT_EQ(Text(*target, "Kept"), GetParam().kept);
    const std::string described = Text(*target, "Describe");
    // Whether the arrays were kept or replaced, they must hold the stored contents: three numbers
    // from 100 on and two inner objects from 200 on.
    EXPECT_NE(described.find("|[100,101,102]|"), std::string::npos) << described;
    EXPECT_NE(described.find("|[{200,inner,True,null,[]},{201,inner,True,null,[]}]|"), std::string::npos)
        << described;
}

INSTANTIATE_TEST_SUITE_P(Lengths, SafeArrayReuse,
                         testing::Values(SafeArrayCase{5, 3, "False,False,False"},
                                         SafeArrayCase{3, 2, "True,True,True"}),
                         [](const testing::TestParamInfo<SafeArrayCase>& info)
                         { return info.param.currentNumbers == 3 ? "SameLengths" : "OtherLengths"; });

struct NullNestedCase
{
    const char* name;
    // The visitor under test as a plain function, so that writing, describing and remapping can
    // share one test body.
    void (*transfer)(MonoBehaviour&);
    const char* state; // inner, inners[0], inners[1] exist
};

class NullNestedObjects : public ScriptFieldTest, public testing::WithParamInterface<NullNestedCase>
{
};

TEST_P(NullNestedObjects, AreCreatedByEveryVisitor)
{
    MonoBehaviour* behaviour = MakeBehaviour("AllFields");
    CallScript(*behaviour, "ClearNested");
    ASSERT_EQ(Text(*behaviour, "NestedState"), "False,False,False");
    GetParam().transfer(*behaviour);
    EXPECT_EQ(Text(*behaviour, "NestedState"), GetParam().state);
}

// The bytes are thrown away; what counts is the side effect. Writing needs an object whose fields
// it can visit, so it creates the missing ones in the behaviour itself.
void WriteNested(MonoBehaviour& behaviour)
{
    WriteBehaviour<BinaryWrite>(behaviour);
}
void DescribeNested(MonoBehaviour& behaviour)
{
    TypeTree tree;
    GenerateTypeTree(behaviour, tree);
}
void RemapNested(MonoBehaviour& behaviour)
{
    // No ID functor is set, since the test looks only at the nested objects that the visit
    // creates.
    PPtrRemapTransfer remap;
    behaviour.TransferRemapPPtr(remap);
}

// Array elements are described from a stand-in, so describing leaves them null.
INSTANTIATE_TEST_SUITE_P(Visitors, NullNestedObjects,
                         testing::Values(NullNestedCase{"Write", WriteNested, "True,True,True"},
                                         NullNestedCase{"TypeTree", DescribeNested, "True,False,False"},
                                         NullNestedCase{"Remap", RemapNested, "True,True,True"}),
                         [](const testing::TestParamInfo<NullNestedCase>& info)
                         { return std::string(info.param.name); });

class NullArrayValues : public ScriptFieldTest, public testing::WithParamInterface<Route>
{
};

TEST_P(NullArrayValues, ReadBackAsEmptyArraysAndStrings)
{
    MonoBehaviour* source = MakeFilledBehaviour();
    CallScript(*source, "SetNulls");
    ASSERT_EQ(Text(*source, "Nulls"), "null,null");
    MonoBehaviour* copy = RoundTrip(*source, GetParam());
    ASSERT_NE(copy, nullptr);
    // The stored form has no null for arrays or strings, just a length of 0, so null and empty
    // cannot be told apart after reading. Scripts must expect the empty value.
    EXPECT_EQ(Text(*copy, "Nulls"), "0,''");
}

INSTANTIATE_TEST_SUITE_P(Routes, NullArrayValues, testing::Values(Route::kStreamed, Route::kSafe), RouteName);

TEST_F(ScriptFieldTest, ValueRecordsAreDescribedUnderTheirNativeNames)
{
    MonoBehaviour* behaviour = MakeBehaviour("ValueFields");
    TypeTree tree;
    GenerateTypeTree(*behaviour, tree);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"v2", "Vector2f"},          {"v3", "Vector3f"},       {"v4", "Vector3f"},     {"rect", "Rectf"},
        {"rotation", "Quaternionf"}, {"matrix", "Matrix4x4f"}, {"color", "ColorRGBA"}, {"mask", "BitField"},
        {"v2s", "vector"},           {"v3s", "vector"},        {"v4s", "vector"},      {"rects", "vector"},
        {"rotations", "vector"},     {"matrices", "vector"},   {"colors", "vector"},   {"masks", "vector"}};
    EXPECT_EQ(ScriptFieldNodes(tree), expected);
    // Vector4 has four members under Vector3's name; the record nodes that mark themselves carry 0x2000.
    EXPECT_EQ(FindChild(tree, "v4")->m_Children.size(), 4u);
    EXPECT_NE(FindChild(tree, "v4")->m_MetaFlag & 0x2000u, 0u);
    EXPECT_EQ(FindChild(tree, "rect")->m_Version, 2);
    // The stored version tells the safe read which form a mask has. LayerMaskVersion below sets it
    // to 1 to imitate the sixteen-layer form.
    EXPECT_EQ(FindChild(tree, "mask")->m_Version, 2);
    // Members run row by row: e00, e01, ... while memory runs column by column.
    EXPECT_EQ(std::next(FindChild(tree, "matrix")->m_Children.begin())->m_Name, "e01");
}

// Version 1 with 0x20 is read as 0xFFFF0020, with the upper 16 bits filled in, while version 1
// with 0x10 stays 0x10. So the result depends on the stored bits as well as the version. Version 2
// keeps its bits as they are.
struct LayerMaskCase
{
    int storedVersion;
    UInt32 bits;
    UInt32 read;
};

class LayerMaskVersion : public ScriptFieldTest, public testing::WithParamInterface<LayerMaskCase>
{
};

TEST_P(LayerMaskVersion, SafeReadWidensMasksOfTheSixteenLayerForm)
{
    MonoBehaviour* source = MakeBehaviour("ValueFields");
    CallWithInt(*source, "SetMask", static_cast<int>(GetParam().bits));
    TypeTree tree;
    GenerateTypeTree(*source, tree);
    // Only the version in the tree is changed, the bytes are written as usual, so a different
    // result can come from nothing but the version check of the safe read.
    for (TypeTree& child : tree.m_Children)
    {
        if (child.m_Name == "mask")
            child.m_Version = GetParam().storedVersion;
    }
    std::vector<UInt8> bytes = WriteBehaviour<BinaryWrite>(*source);
    MonoBehaviour* copy = ProduceBehaviour();
    SafeReadBehaviour(*copy, tree, bytes, 0);
    EXPECT_EQ(static_cast<UInt32>(Int(*copy, "GetMask")), GetParam().read);
    // The streamed form carries no version and never changes the bits.
    ReadBehaviour<BinaryRead>(*copy, bytes);
    EXPECT_EQ(static_cast<UInt32>(Int(*copy, "GetMask")), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Versions, LayerMaskVersion,
                         testing::Values(LayerMaskCase{1, 0x20u, 0xFFFF0020u}, LayerMaskCase{2, 0x20u, 0x20u},
                                         LayerMaskCase{1, 0x10u, 0x10u}),
                         [](const testing::TestParamInfo<LayerMaskCase>& info) {
                             // Both numbers go into the name because version 1 occurs twice and
                             // test names must be unique. The bits appear in decimal, so 0x20
                             // gives "Version1Bits32".
                             return "Version" + std::to_string(info.param.storedVersion) + "Bits" +
                                    std::to_string(info.param.bits);
                         });

TEST_F(ScriptFieldTest, RemapRewritesReferencesInFieldsArraysAndNestedObjects)
{
    MonoBehaviour* behaviour = MakeFilledBehaviour();
    Zelvo::GameObject* other = MakeGameObject("other");
    TableRemap functor;
    // Only the target is remapped. References to other objects, such as the peer, pass through the
    // functor unchanged.
    functor.table[m_Target->GetInstanceID()] = other->GetInstanceID();
    PPtrRemapTransfer remap;
    remap.SetGenerateIDFunctor(&functor);
    behaviour->TransferRemapPPtr(remap);

    const std::string targetID = std::to_string(m_Target->GetInstanceID());
    const std::string otherID = std::to_string(other->GetInstanceID());
    // Taken after the remap, so it describes the rewritten fields: the old ID must be gone and the
    // new one present.
    std::string expected = Text(*behaviour, "Describe");
    EXPECT_EQ(expected.find(targetID), std::string::npos) << expected;
    // target, targets[0] and inner.target.
    std::size_t count = 0;
    for (std::size_t at = expected.find(otherID); at != std::string::npos;
         at = expected.find(otherID, at + 1))
        ++count;
    EXPECT_EQ(count, 3u);
    // Every bit of kScriptFieldMetaFlags must have reached the functor with this reference.
    EXPECT_EQ(functor.flagsSeen[m_Target->GetInstanceID()] & kScriptFieldMetaFlags, kScriptFieldMetaFlags);
}

TEST_F(ScriptFieldTest, NestingCycleStopsAtTheDepthLimitWithOneError)
{
    MonoBehaviour* source = MakeBehaviour("CycleHolder");
    LogCapture log;
    // Writing creates missing nested objects, so a class that contains itself would go on forever
    // without a limit. The write ends at the limit and leaves the chain it made in the source,
    // where Depth counts it.
    std::vector<UInt8> bytes = WriteBehaviour<BinaryWrite>(*source);
    const std::string printed = log.Take();
    EXPECT_NE(printed.find("Serialization depth limit"), std::string::npos);
    // The first and the last match are the same place, so the error was printed once.
    EXPECT_EQ(printed.find("Serialization depth limit"), printed.rfind("Serialization depth limit"));
    // The root object sits at depth 1; each nested object one deeper, up to the limit.
    EXPECT_EQ(Int(*source, "Depth"), kMaxScriptFieldNesting - 1);

    MonoBehaviour* copy = ProduceBehaviour();
    LogCapture quiet;
    // Reading stops at the same depth as writing, so it takes exactly the bytes that were written.
    // If the limit were 4, nested objects would sit at depths 2, 3 and 4, which makes three. The
    // value of "after" would be wrong if the two sides disagreed.
    ReadBehaviour<BinaryRead>(*copy, bytes);
    quiet.Take();
    EXPECT_EQ(Int(*copy, "Depth"), kMaxScriptFieldNesting - 1);
    EXPECT_EQ(GetField<int>(*copy, "after"), 3);
}

TEST_F(ScriptFieldTest, ThrowingConstructorOfANestedObjectIsLoggedAndTheObjectKept)
{
    MonoBehaviour* behaviour = MakeBehaviour("ThrowingHolder");
    LogCapture log;
    // The write meets a null nested object and creates it, which runs the throwing constructor.
    // The exception is logged, and the object stays in the field with the value 2 instead of being
    // dropped.
    WriteBehaviour<BinaryWrite>(*behaviour);
    EXPECT_TRUE(log.Contains("inner constructor fails"));
    EXPECT_EQ(Int(*behaviour, "InnerValue"), 2);
}

// A string field whose stored text has one byte no UTF-8 character holds (its third, as in "ti\xFFle") keeps
// what is valid, as every text of a data file does: the script reads "ti", U+FFFD, "le". The field, the
// script and the object are named once the behaviour wakes, and once only, however often it is read.
TEST_F(ScriptFieldTest, AStringFieldWithABadByteKeepsWhatIsValidAndNamesItsOwner)
{
    Zelvo::GameObject* holder = MakeGameObject("Holder");
    // A name of this run's own: the warning is said once for each owner in the process.
    holder->SetName("Holder " + std::to_string(holder->GetInstanceID()));
    MonoBehaviour* behaviour = AddScript(*holder, "AllFields");
    ASSERT_NE(behaviour, nullptr);
    std::vector<UInt8> bytes = WriteBehaviour<BinaryWrite>(*behaviour);
    // "title" as a string: its length (5) and its bytes.
    const std::string stored("\x05\0\0\0title", 9);
    auto at = std::search(bytes.begin(), bytes.end(), stored.begin(), stored.end());
    ASSERT_NE(at, bytes.end());
    // Skips the 4 length bytes and changes the third character. The length stays 5, so the fields
    // behind the string are still found in their places.
    at[4 + 2] = 0xFF;

    LogCapture log;
    // The second pass reads the same damage again. The text must be repaired both times, while the
    // warning, printed when the behaviour wakes, must not be repeated.
    for (int read = 0; read < 2; ++read)
    {
        ReadBehaviour<BinaryRead>(*behaviour, bytes);
        behaviour->AwakeAfterLoad(1);
        EXPECT_EQ(MonoStringToStdString(GetField<MonoString*>(*behaviour, "title")), "ti\xEF\xBF\xBDle");
    }
    const std::string printed = log.Take();
    const std::string warning = "The string field 'title' of the script 'AllFields' on the object '" +
                                holder->GetName() +
                                "' is not valid UTF-8: 1 damaged part reads as U+FFFD and the rest is kept";
    EXPECT_NE(printed.find(warning), std::string::npos) << printed;
    EXPECT_EQ(printed.find(warning), printed.rfind(warning)) << printed;
    // The general conversion message must not appear beside the warning that names the field and
    // its owner.
    EXPECT_EQ(printed.find("Invalid UTF-8"), std::string::npos) << printed;
}
