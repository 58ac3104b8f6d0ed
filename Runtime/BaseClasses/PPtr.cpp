#include "Runtime/BaseClasses/PPtr.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace
{
/// Where a reference to an object of another class is stored.
struct StoredHolder
{
    int instanceID = 0;
    int classID = 0;
    std::string path;
};

// A damaged file may hold any number of such references; the first ones say enough.
const std::size_t kMaxReported = 1024;

std::mutex gReportedReferencesMutex;
std::set<std::pair<int, int>> gReportedReferences;
// By the object referred to and the class the reference asks for, the first holder read.
std::map<std::pair<int, int>, StoredHolder> gStoredHolders;

thread_local int gHolderBeingRead = 0;

/// The object's name as far as it is known without loading anything: a component's is its game object's.
std::string NameWithoutLoading(const Object& object)
{
    if (!Object::DerivesFromClass(&object, ClassID(Component)))
        return object.GetName();
    const Object* gameObject =
        Object::LookupInstanceID(static_cast<const Zelvo::Component&>(object).GetGameObjectInstanceID());
    return Object::DerivesFromClass(gameObject, ClassID(GameObject)) ? gameObject->GetName() : std::string();
}

std::string Named(const std::string& name)
{
    return name.empty() ? std::string() : " ('" + name + "')";
}
} // namespace

StoredReferenceHolderScope::StoredReferenceHolderScope(int holderInstanceID) : m_Outer(gHolderBeingRead)
{
    gHolderBeingRead = holderInstanceID;
}

StoredReferenceHolderScope::~StoredReferenceHolderScope()
{
    gHolderBeingRead = m_Outer;
}

void NoteStoredReference(int instanceID, int expectedClassID)
{
    if (gHolderBeingRead == 0 || instanceID == 0)
        return;
    // Only an object whose class is known as its holder is read can be told apart here; one of a file not
    // yet open is said without its holder when it is followed.
    const int classID = Object::GetKnownClassID(instanceID);
    if (classID == -1 || Object::FindClassInfo(classID) == nullptr ||
        Object::IsDerivedFromClassID(classID, expectedClassID))
        return;
    const Object* holder = Object::LookupInstanceID(gHolderBeingRead);
    PersistenceHooks* hooks = GetPersistenceHooks();
    StoredHolder stored{gHolderBeingRead, holder != nullptr ? holder->GetClassID() : 0,
                        hooks != nullptr ? hooks->GetPathNameOfInstanceID(gHolderBeingRead) : std::string()};
    std::lock_guard<std::mutex> lock(gReportedReferencesMutex);
    if (gStoredHolders.size() < kMaxReported)
        gStoredHolders.emplace(std::make_pair(instanceID, expectedClassID), std::move(stored));
}

void ReportReferenceToAnotherClass(int instanceID, const Object& object, int expectedClassID)
{
    // Once for each object and class asked for: a reference is followed anew at every use.
    StoredHolder holder;
    {
        std::lock_guard<std::mutex> lock(gReportedReferencesMutex);
        if (gReportedReferences.size() >= kMaxReported ||
            !gReportedReferences.emplace(instanceID, expectedClassID).second)
            return;
        const auto noted = gStoredHolders.find(std::make_pair(instanceID, expectedClassID));
        if (noted != gStoredHolders.end())
            holder = noted->second;
    }
    std::string heldBy;
    if (holder.instanceID != 0)
    {
        const Object* live = Object::LookupInstanceID(holder.instanceID);
        heldBy = Format(" held by the object %d%s of class %s", holder.instanceID,
                        live != nullptr ? Named(NameWithoutLoading(*live)).c_str() : "",
                        Object::ClassIDToString(holder.classID).c_str());
        if (!holder.path.empty())
            heldBy += " in '" + holder.path + "'";
    }
    ErrorString(Format("A reference to a %s%s names the object %d%s of class %s: it reads as missing",
                       Object::ClassIDToString(expectedClassID).c_str(), heldBy.c_str(), instanceID,
                       Named(object.GetName()).c_str(), object.GetClassName().c_str()));
}

void ForgetReportedReferencesToAnotherClass()
{
    std::lock_guard<std::mutex> lock(gReportedReferencesMutex);
    gReportedReferences.clear();
    gStoredHolders.clear();
}
