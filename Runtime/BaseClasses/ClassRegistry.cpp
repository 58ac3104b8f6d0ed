// The class registry: per class ID its record (name, base, factory, size, abstract), the name and RTTI maps,
// the derivation matrix, and the registration table through which static initialisers queue each class's
// register, initialize and cleanup functions for the start-up passes.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <map>

namespace
{
struct ClassRegistrationTriple
{
    ClassRegistrationFunction registerClass = nullptr;
    ClassRegistrationFunction initialize = nullptr;
    ClassRegistrationFunction cleanup = nullptr;
};

// Reached only through this pointer so that static initialisers of any module, run before this file's own,
// can queue into it: zero before the program starts, created by the first registration, freed by the
// clean-up.
std::vector<ClassRegistrationTriple>* gRegistrationTable = nullptr;

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

struct ClassRegistry
{
    std::map<int, ClassInfo> classes;
    std::map<const char*, int, CStringLess> byName;
    std::map<const char*, int, CStringLess> byRTTIName;
    DynamicBitset derivation;
    DynamicBitset implemented;
    bool initialized = false;
};

ClassRegistry& Registry()
{
    static ClassRegistry registry;
    return registry;
}

[[maybe_unused]] const ClassRegistry& gRegistryAtStartup = Registry();

const std::string& EmptyName()
{
    static const std::string empty;
    return empty;
}

std::string MangledPointerName(const ClassTableRow& row)
{
    const std::string name = row.name;
    if (row.inZelvoNamespace)
        return "PN5Zelvo" + std::to_string(name.size()) + name + "E";
    return "P" + std::to_string(name.size()) + name;
}

// Completes the registry with a row of the class table that no code registered: name and base answer, the
// class cannot be produced.
void RegisterTableRow(const ClassTableRow& row)
{
    if (Object::FindClassInfo(row.classID) != nullptr)
        return;
    if (row.baseClassID >= 0 && Object::FindClassInfo(row.baseClassID) == nullptr)
    {
        if (const ClassTableRow* baseRow = FindClassTableRow(row.baseClassID))
            RegisterTableRow(*baseRow);
    }
    const std::string rttiName = MangledPointerName(row);
    Object::RegisterClassInfo(row.classID, row.baseClassID, row.name, rttiName.c_str(), 0, nullptr,
                              row.isAbstract);
}

Object* ProduceNothing(int)
{
    return nullptr;
}

void MarkImplemented(int classID)
{
    DynamicBitset& implemented = Registry().implemented;
    if (implemented.GetBitCount() <= static_cast<std::uint32_t>(classID))
        implemented.Resize(static_cast<std::uint32_t>(classID) + 1, false);
    implemented.Set(static_cast<std::uint32_t>(classID));
}
} // namespace

const std::uint32_t* gClassDerivationWords = nullptr;
int gClassDerivationCount = 0;

void RegisterClassById(int classID, ClassRegistrationFunction registerClass,
                       ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup)
{
    if (classID < 0)
    {
        AssertString(Format("ClassID: %d is not a valid class ID", classID));
        return;
    }
    if (gRegistrationTable == nullptr)
        gRegistrationTable = new std::vector<ClassRegistrationTriple>();
    std::vector<ClassRegistrationTriple>& table = *gRegistrationTable;
    if (table.size() <= static_cast<std::size_t>(classID))
        table.resize(static_cast<std::size_t>(classID) + 1);
    ClassRegistrationTriple& entry = table[static_cast<std::size_t>(classID)];
    if (entry.registerClass != nullptr || entry.initialize != nullptr || entry.cleanup != nullptr)
    {
        const std::string message =
            Format("ClassID: %d is already registered. ClassID's have to be unique", classID);
        LogMessageWithLocation(message.c_str(), 0, "Runtime/BaseClasses/BaseObject", 736, kLogAssert, 0, 0);
    }
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
}

bool QueueClassRegistration(int classID, ClassRegistrationFunction registerClass,
                            ClassRegistrationFunction initialize, ClassRegistrationFunction cleanup)
{
    RegisterClassById(classID, registerClass, initialize, cleanup);
    return true;
}

void RegisterObjectClassInfo(int classID, int baseClassID, ClassRegistrationFunction registerBase,
                             const char* name, const char* rttiName, int size, ObjectFactory factory,
                             bool isAbstractType)
{
    if (Object::FindClassInfo(baseClassID) == nullptr && registerBase != nullptr)
        registerBase();
    const ClassTableRow* row = FindClassTableRow(classID);
    const bool isAbstract = isAbstractType || (row != nullptr && row->isAbstract);
    Object::RegisterClassInfo(classID, baseClassID, name, rttiName, size,
                              isAbstract ? &ProduceNothing : factory, isAbstract);
    MarkImplemented(classID);
}

void Object::RegisterClass()
{
    RegisterClassInfo(CLASS_Object, -1, "Object", "P6Object", static_cast<int>(sizeof(Object)), nullptr,
                      true);
    MarkImplemented(CLASS_Object);
}

void Object::RegisterClassInfo(int classID, int baseClassID, const std::string& name, const char* rttiName,
                               int size, ObjectFactory factory, bool isAbstract)
{
    ClassRegistry& registry = Registry();
    if (registry.classes.count(classID) != 0)
        return;
    ClassInfo* base = nullptr;
    auto baseIt = registry.classes.find(baseClassID);
    if (baseIt != registry.classes.end())
        base = &baseIt->second;

    ClassInfo& info = registry.classes[classID];
    info.base = base;
    info.factory = factory;
    info.classID = classID;
    info.name = name;
    info.rttiName = rttiName != nullptr ? rttiName : "";
    info.size = size;
    info.isAbstract = isAbstract;
    // Keys point into the record, which a std::map never moves.
    registry.byName[info.name.c_str()] = classID;
    registry.byRTTIName[info.rttiName.c_str()] = classID;
}

void Object::InitializeAllClasses()
{
    ClassRegistry& registry = Registry();
    if (registry.initialized || gRegistrationTable == nullptr)
        return;
    registry.initialized = true;

    // Indexing, not iterating: a register function may queue nothing, but nothing may resize the table here.
    for (std::size_t id = 0; id < gRegistrationTable->size(); ++id)
        if (ClassRegistrationFunction registerClass = (*gRegistrationTable)[id].registerClass)
            registerClass();
    for (const ClassTableRow& row : kClassTable)
        RegisterTableRow(row);

    const int count = registry.classes.empty() ? 0 : registry.classes.rbegin()->first + 1;
    const std::uint32_t bits = static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(count);
    registry.derivation.Resize(0, false);
    registry.derivation.Resize(bits, false);
    for (const auto& [derivedID, derivedInfo] : registry.classes)
    {
        for (const ClassInfo* ancestor = &derivedInfo; ancestor != nullptr; ancestor = ancestor->base)
        {
            if (ancestor->classID >= 0 && ancestor->classID < count)
                registry.derivation.Set(static_cast<std::uint32_t>(derivedID * count + ancestor->classID));
        }
    }
    gClassDerivationWords = registry.derivation.GetWords();
    gClassDerivationCount = count;
}

void Object::InitializeClassesAfterGraphics()
{
    if (gRegistrationTable == nullptr)
        return;
    for (std::size_t id = 0; id < gRegistrationTable->size(); ++id)
        if (ClassRegistrationFunction initialize = (*gRegistrationTable)[id].initialize)
            initialize();
}

void Object::CleanupAllClasses()
{
    if (gRegistrationTable == nullptr)
        return;
    for (std::size_t id = 0; id < gRegistrationTable->size(); ++id)
        if (ClassRegistrationFunction cleanup = (*gRegistrationTable)[id].cleanup)
            cleanup();
    delete gRegistrationTable;
    gRegistrationTable = nullptr;
}

const ClassInfo* Object::FindClassInfo(int classID)
{
    const ClassRegistry& registry = Registry();
    auto it = registry.classes.find(classID);
    return it == registry.classes.end() ? nullptr : &it->second;
}

int Object::GetSuperClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->base == nullptr)
        return 0;
    return info->base->classID;
}

const std::string& Object::ClassIDToString(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : EmptyName();
}

int Object::StringToClassID(const char* name)
{
    if (name == nullptr)
        return -1;
    const ClassRegistry& registry = Registry();
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? -1 : it->second;
}

int Object::StdStringToClassID(const std::string& name)
{
    return StringToClassID(name.c_str());
}

int Object::ClassIDFromRTTIName(const char* rttiName)
{
    if (rttiName == nullptr)
        return -1;
    const ClassRegistry& registry = Registry();
    auto it = registry.byRTTIName.find(rttiName);
    return it == registry.byRTTIName.end() ? -1 : it->second;
}

void Object::FindAllDerivedClasses(int base, std::vector<int>& classIDs, bool onlyNonAbstract)
{
    for (const auto& [classID, info] : Registry().classes)
    {
        if (onlyNonAbstract && info.isAbstract)
            continue;
        if (IsDerivedFromClassID(classID, base))
            classIDs.push_back(classID);
    }
}

bool Object::IsClassImplemented(int classID)
{
    const DynamicBitset& implemented = Registry().implemented;
    return classID >= 0 && static_cast<std::uint32_t>(classID) < implemented.GetBitCount() &&
           implemented.Test(static_cast<std::uint32_t>(classID));
}
