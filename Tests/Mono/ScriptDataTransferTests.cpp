/*
 * Writes script managers and script assets to memory, reads them into fresh objects and checks
 * which fields come back. The tests start the scripting host, produce their objects without a
 * scene and delete them at the end. One test edits the bytes between writing and reading, so it
 * depends on the order in which the manager stores its fields.
 */
#include "Managed/Tests/Support/ScriptingTestHost.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/TransferUtility.h"

#include <gtest/gtest.h>

#include <string>

TEST(ScriptData, ScriptManagerFieldsSurviveAWriteAndRead)
{
    ASSERT_TRUE(ScriptingTest::StartOnce());
    MonoManager* source = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
    MonoScript* script = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    source->SetAssemblyName(0, "ZelvoEngine.dll", "Zelvo Engine Special");
    // Index 1 is skipped on purpose of the check below: naming index 2 leaves a gap, which must
    // come back as an empty name and not shift the later one down.
    source->SetAssemblyName(2, "Assembly - CSharp.dll", "Assembly - CSharp.dll");
    source->GetCustomDlls().insert("Extra.dll");
    source->GetEngineDllModDate() = DateTime{0x1234, 0x5678, 0x9abcdef0u};
    source->RegisterScript(script);

    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    MonoManager* copy = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
    ReadObjectFromMemory(*copy, bytes);

    EXPECT_EQ(copy->GetAssemblyName(2), "Assembly - CSharp.dll");
    EXPECT_EQ(copy->GetAssemblyName(1), "");
    EXPECT_EQ(copy->GetAssemblyIndexFromIdentifier("Zelvo Engine Special"), 0);
    EXPECT_EQ(copy->GetCustomDlls(), std::set<std::string>{"Extra.dll"});
    EXPECT_EQ(copy->GetEngineDllModDate().lowSeconds, 0x9abcdef0u);
    EXPECT_EQ(copy->GetEngineDllModDate().fraction, 0x5678);
    ASSERT_EQ(copy->GetScripts().size(), 1u);
    // The scripts are stored as references, so the copy points to the same live script object.
    // That is why script is deleted last.
    EXPECT_EQ(copy->GetScripts().begin()->GetInstanceID(), script->GetInstanceID());
    DeleteObject(copy);
    DeleteObject(source);
    DeleteObject(script);
}

// A damaged file may store the assembly names and identifiers with different lengths; naming assembly 0 then
// must grow the shorter list instead of writing past its end, and keep every name.
TEST(ScriptData, AssemblyListsOfDifferentLengthsAreEvenedOut)
{
    ASSERT_TRUE(ScriptingTest::StartOnce());
    MonoManager* source = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
    for (unsigned i = 0; i < 3; ++i)
        source->SetAssemblyName(i, "Assembly" + std::to_string(i) + ".dll", "");
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    // The identifiers come last: a count of 3 and three empty strings (a length of 0 each), 16 bytes that
    // become a count of 0.
    ASSERT_GE(bytes.size(), 16u);
    bytes.resize(bytes.size() - 16);
    bytes.insert(bytes.end(), 4, 0);
    MonoManager* copy = static_cast<MonoManager*>(Object::Produce(CLASS_MonoManager));
    ReadObjectFromMemory(*copy, bytes);
    // These two conditions confirm that the edit hit its mark: three names are still there while
    // the identifier list came back empty. Otherwise the call below would not meet lists of
    // different lengths.
    ASSERT_EQ(copy->GetAssemblyName(2), "Assembly2.dll");
    ASSERT_EQ(copy->GetAssemblyIndexFromIdentifier(""), -1);

    copy->SetAssemblyName(0, "ZelvoEngine.dll", "Zelvo Engine Special");
    EXPECT_EQ(copy->GetAssemblyName(0), "ZelvoEngine.dll");
    EXPECT_EQ(copy->GetAssemblyName(2), "Assembly2.dll");
    EXPECT_EQ(copy->GetAssemblyIndexFromIdentifier("Zelvo Engine Special"), 0);
    DeleteObject(copy);
    DeleteObject(source);
}

TEST(ScriptData, ScriptAssetStoresItsClassNotItsText)
{
    ASSERT_TRUE(ScriptingTest::StartOnce());
    MonoScript* source = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    // The first argument is the source text, which is not stored. In the copy GetText is empty and
    // GetScript returns the class name "Mover" in its place.
    source->Init("class text", "Mover", "Assembly - CSharp.dll", true);
    source->SetPathName("Assets/Mover.cs");
    std::vector<UInt8> bytes;
    WriteObjectToMemory(*source, bytes);
    MonoScript* copy = static_cast<MonoScript*>(Object::Produce(CLASS_MonoScript));
    ReadObjectFromMemory(*copy, bytes);
    EXPECT_EQ(copy->GetScriptClassName(), "Mover");
    EXPECT_EQ(copy->GetScript(), "Mover");
    EXPECT_EQ(copy->GetAssemblyIdentifier(), "Assembly - CSharp.dll");
    EXPECT_EQ(copy->GetPathName(), "Assets/Mover.cs");
    EXPECT_TRUE(copy->IsEditorScript());
    EXPECT_EQ(copy->GetText(), "");
    DeleteObject(copy);
    DeleteObject(source);
}
