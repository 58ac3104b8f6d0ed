#pragma once
// The data builder: turns text documents (Tools/README.md) into serialized files. Every document names
// one output file (its own name without ".json"); all documents of one build are read together, so that
// references between them resolve, and the files are written only when every document is sound.
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/BinaryWrite.h"
#include "Tools/DataBuilder/TextToStream.h"

#include <set>
#include <string>
#include <vector>

class Object;

struct DataBuildOptions
{
    /// Folder the files are written to; made when missing.
    std::string outputFolder;
    /// Paths of the text documents.
    std::vector<std::string> sources;
};

/// Builds every document. Any problem is logged with the document and line it comes from; then nothing is
/// written (files are written under temporary names and renamed only when all of them were written).
bool BuildDataFiles(const DataBuildOptions& options);

/// A command-line option of the tool supplied by another part of the engine, e.g. a runtime that the
/// classes of the text need. `begin` runs with the option's value before anything is built (false stops the
/// tool); `end` runs after the build (may be null).
struct DataBuilderOption
{
    const char* name; ///< "--name"
    const char* argument;
    const char* help;
    bool (*begin)(const std::string& value);
    void (*end)();
};

/// Call from a static initialiser of a file linked into the tool.
void RegisterDataBuilderOption(const DataBuilderOption& option);
const std::vector<DataBuilderOption>& GetDataBuilderOptions();

/// What another part of the engine adds to the build of one class (and its subclasses), for classes whose
/// objects the text alone cannot settle: a script asset must find its class before a behaviour's fields can
/// be laid out from it. Every step answers an error text (reported at the object's line), empty when fine.
struct DataBuilderClassHooks
{
    int classID;
    /// Objects of the class get their fields before every other object.
    bool early = false;
    /// Runs for every object of the class before any object without early gets its fields; sets what the
    /// layout follows (a behaviour's script), so that the fields it brings start from the object's defaults.
    std::string (*beforeFields)(Object& object, const TextValue& text,
                                const TextReferenceResolver& resolve) = nullptr;
    /// Runs once the object's fields are settled.
    std::string (*afterFields)(Object& object) = nullptr;
    /// Keys of the object's text that are not fields: beforeFields reads them (a clip's sound file).
    std::set<std::string> textKeys = {};
};
void RegisterDataBuilderClassHooks(const DataBuilderClassHooks& hooks);

/// Array and map elements of typeName that a text adds start from bytes (a default value as stored), not
/// from zero. Call from a static initialiser, usually through RegisterDataBuilderDefaultValue<T>().
void RegisterDataBuilderDefaultValue(const std::string& typeName, std::vector<UInt8> bytes);

template <class T>
bool RegisterDataBuilderDefaultValue()
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    BinaryWrite writer(0);
    writer.GetCache().InitWrite(cache, 0);
    T value;
    writer.Transfer(value, "Base");
    writer.GetCache().End();
    RegisterDataBuilderDefaultValue(T::GetTypeString(), std::move(bytes));
    return true;
}

/// Checks a reference to a class that the class table does not name ("$Mover" for a field of a script
/// class): target is the object named, null for an object of a file outside the build. Empty when the
/// reference is sound, else why not.
using DataBuilderReferenceCheck = std::string (*)(const std::string& className, Object* target);
void SetDataBuilderReferenceCheck(DataBuilderReferenceCheck check);
/// Runs once every object of the build is made, before any gets its fields (may be null).
void SetDataBuilderObjectsMadeStep(void (*step)());

/// The tool's command line: 0 when every file was written, 1 otherwise.
int RunDataBuilder(int argc, char** argv);
