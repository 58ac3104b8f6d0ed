#pragma once
// Small classes outside the class table, registered like engine classes, so tests own every live object of
// their class.

#include "Runtime/BaseClasses/EditorExtension.h"

inline constexpr int kTestBaseClassID = 200;
inline constexpr int kTestDerivedClassID = 201;
inline constexpr int kTestAbstractClassID = 202;

class TestBaseObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestBaseObject, EditorExtension, kTestBaseClassID)

public:
    explicit TestBaseObject(int mode) : EditorExtension(mode) {}
};

class TestDerivedObject : public TestBaseObject
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestDerivedObject, TestBaseObject, kTestDerivedClassID)

public:
    explicit TestDerivedObject(int mode) : TestBaseObject(mode) {}
    static void InitializeClass();
    static void CleanupClass();
};

class TestAbstractObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(TestAbstractObject, EditorExtension, kTestAbstractClassID)

public:
    explicit TestAbstractObject(int mode) : EditorExtension(mode) {}
    virtual void Pure() = 0;
};

/// Runs the start-up registration once for the whole test program.
void EnsureClassesInitialized();
