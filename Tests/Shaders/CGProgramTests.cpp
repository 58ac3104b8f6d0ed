/*
 * Checks that a CGProgram is stored with the same fields as a TextAsset, and that setting its text
 * keeps only what follows the last slash.
 */
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Tests/Serialize/SerializeTestUtilities.h"

#include <gtest/gtest.h>

#include <utility>

TEST(CGProgram, StoresExactlyTheTextAssetFieldsAndNamesItselfByItsLastPathPart)
{
    Object::InitializeAllClasses();
    Object* program = Object::Produce(ClassID(CGProgram));
    Object* text = Object::Produce(ClassID(TextAsset));
    ASSERT_NE(program, nullptr);
    ASSERT_NE(text, nullptr);
    TypeTree programTree;
    TypeTree textTree;
    GenerateTypeTree(*program, programTree);
    GenerateTypeTree(*text, textTree);
    EXPECT_EQ(programTree.m_Type, "CGProgram");
    // The root type is the one permitted difference, so it is made equal before the whole dumps
    // are compared.
    textTree.m_Type = programTree.m_Type;
    EXPECT_EQ(DumpTypeTree(programTree), DumpTypeTree(textTree));

    CGProgram& cg = static_cast<CGProgram&>(*program);
    const std::pair<const char*, const char*> names[] = {
        {"", ""}, {"Lighting", "Lighting"}, {"Hidden/Programs/Lighting", "Lighting"}, {"Trailing/", ""}};
    // A text without a slash is kept whole, and one that ends in a slash leaves an empty string.
    for (const auto& [programText, expected] : names)
    {
        cg.SetCGProgram(programText);
        EXPECT_EQ(cg.GetScript(), expected) << programText;
    }
    DeleteObject(program);
    DeleteObject(text);
}
