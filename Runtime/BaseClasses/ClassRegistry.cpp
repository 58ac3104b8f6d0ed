// The class registry: per class ID its record (name, base, factory, size, abstract), the name and RTTI maps
// and the derivation matrix, built once from the queued register functions and the class table.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/StaticRegistration.h"
#include "Runtime/Utilities/DynamicBitset.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstring>
#include <map>
#include <vector>

namespace
{
// Orders the keys by their text. The default order of const char* compares addresses, so a lookup
// with a caller's own buffer would not find an equal name.
struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// Class IDs below this are looked up in a table; the rare larger ones (test classes) in the map.
constexpr int kMaxDenseClassID = 1 << 16;

struct ClassRegistry
{
    std::map<int, ClassInfo> classes;
    // Records by class ID for the lookup every produced object makes; the map owns them and never moves them.
    std::vector<const ClassInfo*> byID;
    std::map<const char*, int, CStringLess> byName;
    std::map<const char*, int, CStringLess> byRTTIName;
    // A square bit matrix: the bit at derived ID * count + ancestor ID is set when the first class
    // is, or derives from, the second.
    DynamicBitset derivation;
    // Marks the classes registered by code; those filled in from the table alone stay unmarked.
    DynamicBitset implemented;
    bool initialized = false;

    ~ClassRegistry();
};

// The registry is built on the first call, so registrations that run during the static
// initialisation of other files find it ready whatever their order.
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

// Builds the Itanium ABI name of a pointer to the class, with each name preceded by its length:
// Transform has nine letters and gives P9Transform.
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
    // The base must be registered first, because RegisterClassInfo resolves the base pointer only
    // once. The GameObject row names 18, so EditorExtension is registered before it, and Object
    // before that.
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
const ClassInfo* const* gClassInfoByID = nullptr;
std::size_t gClassInfoByIDCount = 0;

// Lookups made during static destruction after this go the way of an empty table.
ClassRegistry::~ClassRegistry()
{
    gClassInfoByID = nullptr;
    gClassInfoByIDCount = 0;
}

void RegisterObjectClassInfo(int classID, int baseClassID, ClassRegistrationFunction registerBase,
                             const char* name, const char* rttiName, int size, ObjectFactory factory,
                             bool isAbstractType)
{
    // A base that is still unknown registers itself here, which may in turn register its own base.
    // The order in which the queued functions run therefore does not matter.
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
    // The first record for an ID stays and later ones are ignored.
    if (registry.classes.count(classID) != 0)
        return;
    ClassInfo* base = nullptr;
    auto baseIt = registry.classes.find(baseClassID);
    if (baseIt != registry.classes.end())
        base = &baseIt->second;

    // The record's address is stable from here on; derived records and byID keep pointers to it.
    ClassInfo& info = registry.classes[classID];
    info.base = base;
    info.factory = factory;
    info.classID = classID;
    info.name = name;
    info.rttiName = rttiName != nullptr ? rttiName : "";
    info.size = size;
    info.isAbstract = isAbstract;
    if (classID >= 0 && classID < kMaxDenseClassID)
    {
        if (registry.byID.size() <= static_cast<size_t>(classID))
            registry.byID.resize(static_cast<size_t>(classID) + 1, nullptr);
        registry.byID[static_cast<size_t>(classID)] = &info;
        // Published again after every registration, since the resize may have moved the vector's
        // storage.
        gClassInfoByID = registry.byID.data();
        gClassInfoByIDCount = registry.byID.size();
    }
    // Keys point into the record, which a std::map never moves.
    registry.byName[info.name.c_str()] = classID;
    registry.byRTTIName[info.rttiName.c_str()] = classID;
}

void Object::InitializeAllClasses()
{
    ClassRegistry& registry = Registry();
    const ClassRegistrationTable* table = GetClassRegistrationTable();
    // A call before the registration table exists leaves the flag unset, so a later call can still
    // do the work.
    if (registry.initialized || table == nullptr)
        return;
    registry.initialized = true;

    // Code registers before the table rows are added. In the other order the rows, with size 0 and
    // no factory, would win.
    table->RunRegisterFunctions();
    for (const ClassTableRow& row : kClassTable)
        RegisterTableRow(row);

    // The map is sorted, so its last key is the highest ID. With 157 as the highest, count is 158
    // and the matrix has 24964 bits.
    const int count = registry.classes.empty() ? 0 : registry.classes.rbegin()->first + 1;
    const std::uint32_t bits = static_cast<std::uint32_t>(count) * static_cast<std::uint32_t>(count);
    registry.derivation.Resize(0, false);
    registry.derivation.Resize(bits, false);
    for (const auto& [derivedID, derivedInfo] : registry.classes)
    {
        // The walk starts at the class itself, so every class counts as derived from itself. With
        // a count of 158, Camera (20) starts at bit 3160 and sets offsets 20, 8, 2, 18 and 0.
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
    if (const ClassRegistrationTable* table = GetClassRegistrationTable())
        table->RunInitializeFunctions();
}

void Object::CleanupAllClasses()
{
    if (const ClassRegistrationTable* table = GetClassRegistrationTable())
    {
        // The cleanup functions are reached through the table, so they must run before it is
        // freed.
        table->RunCleanupFunctions();
        FreeClassRegistrationTable();
    }
}

const ClassInfo* Object::FindClassInfoOutsideTable(int classID)
{
    const ClassRegistry& registry = Registry();
    if (classID >= 0 && static_cast<size_t>(classID) < registry.byID.size())
        return registry.byID[static_cast<size_t>(classID)];
    // An ID in the dense range but past the end of byID was never registered, so the map need not
    // be searched.
    if (classID >= 0 && classID < kMaxDenseClassID)
        return nullptr;
    auto it = registry.classes.find(classID);
    return it == registry.classes.end() ? nullptr : &it->second;
}

int Object::GetSuperClassID(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    // An unknown class and a class without a base both give 0, which is also the ID of Object.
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
    // Matches are appended in ascending ID order; whatever the vector already holds is kept.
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
    // The range checks come first so that Test is not asked for a bit beyond the set. A class
    // known only from its table row gives false.
    return classID >= 0 && static_cast<std::uint32_t>(classID) < implemented.GetBitCount() &&
           implemented.Test(static_cast<std::uint32_t>(classID));
}
