#include "Tests/BaseClasses/TestClasses.h"

IMPLEMENT_OBJECT_CLASS(TestBaseObject);
IMPLEMENT_OBJECT_CLASS_WITH_INIT(TestDerivedObject);
IMPLEMENT_OBJECT_CLASS(TestAbstractObject);

void TestDerivedObject::InitializeClass() {}

void TestDerivedObject::CleanupClass() {}

void EnsureClassesInitialized()
{
    Object::InitializeAllClasses();
}
