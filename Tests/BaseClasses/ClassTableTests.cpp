/*
 * Compares the rows of kClassTable with what the registry holds. One parameterized test takes a
 * row through its record, the name lookups, the start-up functions and finally Produce; rows whose
 * class has no code stop early and must be listed in kNotYetImplemented. A separate test fixes the
 * shape of the table itself.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/StaticRegistration.h"
#include "Tests/BaseClasses/TestClasses.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace
{
// Rows of the class table whose class is not written yet. Whoever implements one removes it here.
const int kNotYetImplemented[] = {
    12,  15,  26,  57,  59,  64,  76,  87,  88,  96,  119, 120, 121,
    122, 123, 124, 127, 134, 137, 138, 140, 143, 144, 145, 146, 153,
};

// Transform gives P9Transform; GameObject, inside the namespace, gives PN5Zelvo10GameObjectE,
// where 5 and 10 are name lengths.
std::string MangledPointerName(const ClassTableRow& row)
{
    const std::string name = row.name;
    const std::string length = std::to_string(name.size());
    return row.inZelvoNamespace ? "PN5Zelvo" + length + name + "E" : "P" + length + name;
}

class ClassTable : public testing::TestWithParam<ClassTableRow>
{
protected:
    void SetUp() override { EnsureClassesInitialized(); }
};

TEST_P(ClassTable, RowIsRegisteredAsTheTableSays)
{
    const ClassTableRow& row = GetParam();
    const ClassInfo* info = Object::FindClassInfo(row.classID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, row.name);
    EXPECT_EQ(Object::StringToClassID(row.name), row.classID);
    // A negative base in the table marks a class without one, for which GetSuperClassID answers 0.
    EXPECT_EQ(Object::GetSuperClassID(row.classID), row.baseClassID < 0 ? 0 : row.baseClassID);
    EXPECT_EQ(info->isAbstract, row.isAbstract);
    EXPECT_EQ(info->rttiName, MangledPointerName(row));
    EXPECT_EQ(Object::ClassIDFromRTTIName(info->rttiName.c_str()), row.classID);

    const bool listedAsMissing = std::find(std::begin(kNotYetImplemented), std::end(kNotYetImplemented),
                                           row.classID) != std::end(kNotYetImplemented);
    // The list is checked both ways: a listed class that has code fails here, and an unlisted one
    // without code fails below.
    if (listedAsMissing)
    {
        EXPECT_FALSE(Object::IsClassImplemented(row.classID))
            << row.name << " is implemented now: remove " << row.classID
            << " from kNotYetImplemented in Tests/BaseClasses/ClassTableTests.cpp";
        EXPECT_EQ(Object::Produce(row.classID), nullptr);
        return;
    }
    ASSERT_TRUE(Object::IsClassImplemented(row.classID))
        << row.name << " has no code and is not listed as missing";
    EXPECT_GT(info->size, 0);
    // The root is held to neither a factory nor a queued triple.
    if (row.classID == ClassID(Object))
        return;
    ASSERT_NE(info->factory, nullptr);
    const ClassRegistrationTable* table = GetClassRegistrationTable();
    ASSERT_NE(table, nullptr);
    const ClassRegistrationTable::Triple* triple = table->Find(row.classID);
    ASSERT_NE(triple, nullptr) << row.name << " is not queued for start-up";
    EXPECT_EQ(triple->initialize != nullptr && triple->cleanup != nullptr, row.hasInitializeAndCleanup)
        << row.name;
    // Together with the check above this rules out a half-filled triple. With just initialize set
    // and a false flag, the first check passes and this one fails.
    EXPECT_EQ(triple->initialize == nullptr && triple->cleanup == nullptr, !row.hasInitializeAndCleanup)
        << row.name;

    Object* object = Object::Produce(row.classID);
    // An abstract class has a factory too, yet Produce returns null for it.
    if (row.isAbstract)
    {
        EXPECT_EQ(object, nullptr);
        return;
    }
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetClassID(), row.classID);
    EXPECT_EQ(object->GetClassName(), row.name);
    DeleteObject(object);
}

INSTANTIATE_TEST_SUITE_P(AllRows, ClassTable, testing::ValuesIn(kClassTable),
                         [](const testing::TestParamInfo<ClassTableRow>& info)
                         { return std::string(info.param.name); });

TEST(ClassTableShape, HasTheProgramsClassesOnceEach)
{
    EXPECT_EQ(kClassTableSize, 104);
    // Strictly rising IDs rule out duplicates as well as disorder.
    for (int i = 1; i < kClassTableSize; ++i)
        EXPECT_LT(kClassTable[i - 1].classID, kClassTable[i].classID);
    EXPECT_EQ(kClassTable[kClassTableSize - 1].classID, 157);
}
} // namespace
