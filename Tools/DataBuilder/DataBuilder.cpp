/*
 * Turns JSON documents into serialized data files and web streams by making live engine objects,
 * filling them from the text and writing them out. A run goes in phases over the whole set of
 * documents: load, make the objects, apply the fields, check the links between objects, write.
 * Problems are reported as they are found and stop the run at the end of a phase, so one run can
 * show several. The objects exist before fields are applied, so a reference may point forwards or
 * into another document. Other files hook in through registries of options, class hooks and
 * default values, filled before the run starts.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/WebStreamWriter.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"
#include "Tools/DataBuilder/TextToStream.h"
#include "Tools/DataBuilder/TextValue.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>
#include <unordered_map>

namespace
{
// A class whose layout depends on its own values (a script behaviour's fields follow its script) gets the
// text applied again until its type tree stops changing.
constexpr int kMaxLayoutPasses = 8;
// Room for the fields that a new layout adds in one pass; it is read as zeros, so it has to be at
// least as large as what those fields take.
constexpr size_t kLayoutChangeSlack = 4096;
// Stand-in instance IDs for objects of files outside the build: even, like the IDs of data files, and far
// above the ones a persistent manager hands out in a tool's run.
constexpr SInt32 kFirstOutsideInstanceID = 0x40000000;

// Keys of an object's text that the builder reads itself; they are passed on as keys to ignore
// when the fields are applied. A "name" thus serves references between documents and is not
// applied as a field.
const std::set<std::string> kObjectKeys = {"class", "name", "localID"};
// The folder a run writes its files into before they move into the output folder, followed by its process ID.
const char kBuildingPrefix[] = ".building-";

// A static inside a function is made on first use. Other files register from the initializers of
// their own globals, which may run before the globals of this file are set up.
std::vector<DataBuilderClassHooks>& ClassHooks()
{
    static std::vector<DataBuilderClassHooks> hooks;
    return hooks;
}
TextDefaultValues& DefaultValues()
{
    static TextDefaultValues values;
    return values;
}
// Asked about a reference whose expected class name has no class ID. It gets a null object when
// the target lies in a file outside the build, and an empty answer means the reference is
// accepted.
DataBuilderReferenceCheck gReferenceCheck = nullptr;
void (*gObjectsMadeStep)() = nullptr;

// The first match in registration order wins, and a hook registered for a base class serves the
// classes derived from it.
const DataBuilderClassHooks* FindClassHooks(int classID)
{
    for (const DataBuilderClassHooks& hooks : ClassHooks())
    {
        if (Object::IsDerivedFromClassID(classID, hooks.classID))
            return &hooks;
    }
    return nullptr;
}

// One object of a document. The text points into the document's root tree, and instanceID is 0
// until MakeObjects has made the live object.
struct BuildObject
{
    const TextValue* text;
    int classID;
    SInt32 localID;
    SInt32 instanceID;
};

// A parsed document and what was made from it. The objects and webStream point into root, so root
// must not change once it has been read.
struct BuildDocument
{
    std::string source;
    std::string fileName;
    /// How other files name this one in their externals.
    std::string pathName;
    TextValue root;
    /// "webStream": the document packs files of the build instead of holding objects.
    const TextValue* webStream = nullptr;
    std::vector<BuildObject> objects;
    // These hold indexes into objects, not pointers, because the vector moves its elements as it
    // grows.
    std::map<std::string, size_t> byName;
    std::map<SInt32, size_t> byLocalID;
};

// Stands for an object the build refers to but does not make; the path keeps the spelling of the
// first reference to it.
struct OutsideObject
{
    std::string pathName;
    SInt32 localID;
};

// "levels/level0.json" gives "level0"; a name without the extension, or one that is nothing but
// ".json", stays whole.
std::string OutputNameOf(const std::string& source)
{
    std::string name = std::filesystem::path(source).filename().string();
    const std::string extension = ".json";
    if (name.size() > extension.size() &&
        name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
        name.resize(name.size() - extension.size());
    return name;
}

// An empty file counts as read and gives an empty text: copying no characters marks the target
// stream as failed, not the source, and only the source is tested.
bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

// The range is checked on the wide integer, before the cast could fold a large value into a valid
// one. On refusal localID is not touched.
bool GetLocalID(const TextValue& value, SInt32& localID)
{
    if (value.kind != TextValue::kInteger || value.integer == 0 || value.integer < INT_MIN ||
        value.integer > INT_MAX)
        return false;
    localID = static_cast<SInt32>(value.integer);
    return true;
}

// One run of the builder and the owner of the live objects it makes. It cannot be copied, since
// two copies would delete the same objects.
class DataBuild
{
public:
    DataBuild() = default;
    DataBuild(const DataBuild&) = delete;
    DataBuild& operator=(const DataBuild&) = delete;
    ~DataBuild()
    {
        // A refused document can leave links the objects disagree on (a child listed by a transform that is
        // not its father, a component claimed twice); they are cut first, so no destructor follows one into
        // an object already gone.
        std::vector<Object*> live;
        // The IDs are looked up again, here and in the loops below, since an object may have gone
        // already; a kept pointer would then dangle.
        for (int made : m_Made)
        {
            if (Object* object = Object::LookupInstanceID(made))
                live.push_back(object);
        }
        RepairLoadedObjectLinks(live);
        // Game objects first, as the engine's own teardown goes: each takes its components with it, so no
        // script asset goes before a behaviour that still runs it. Then the rest, newest first: objects made
        // later may hang below earlier ones and go with them.
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
        {
            Object* object = Object::LookupInstanceID(*made);
            if (Object::DerivesFromClass(object, ClassID(GameObject)))
                DeleteObject(object);
        }
        for (auto made = m_Made.rbegin(); made != m_Made.rend(); ++made)
            DeleteObject(Object::LookupInstanceID(*made));
    }

    // A phase starts only when the ones before it reported nothing, and later phases rely on that:
    // MakeObjects uses "objects" without testing for it, and WriteFiles expects the objects to be
    // live. Within a phase the work goes on after a problem.
    bool Run(const DataBuildOptions& options)
    {
        for (const std::string& source : options.sources)
            LoadDocument(source);
        if (m_Failed)
            return false;
        // Every document is loaded by now, so a web stream may name files given after it on the
        // command line.
        for (auto& document : m_Documents)
            MakeObjects(*document);
        if (m_Failed)
            return false;
        // Runs between making the objects and applying fields: whatever it needs to find among the
        // objects exists, but still without the values of the text.
        if (gObjectsMadeStep != nullptr)
            gObjectsMadeStep();
        // Early classes first: what they settle on waking (a script asset's class) is what the layouts of
        // others are made from. Then every object's layout is prepared before any fields are applied, so
        // that a reference to an object later in the text finds it in its final form.
        for (auto& document : m_Documents)
        {
            for (BuildObject& object : document->objects)
            {
                const DataBuilderClassHooks* hooks = FindClassHooks(object.classID);
                if (hooks != nullptr && hooks->early)
                    ApplyFields(*document, object, hooks);
            }
        }
        for (auto& document : m_Documents)
        {
            for (BuildObject& object : document->objects)
            {
                const DataBuilderClassHooks* hooks = FindClassHooks(object.classID);
                Object* live = Object::LookupInstanceID(object.instanceID);
                // Early classes are left out because their fields are already applied. This loop
                // finishes for every document before the next one starts applying fields.
                if (hooks == nullptr || hooks->early || hooks->beforeFields == nullptr || live == nullptr)
                    continue;
                const std::string error = hooks->beforeFields(*live, *object.text, Resolver(*document));
                if (!error.empty())
                    Problem(*document, object.text->line, error);
            }
        }
        for (auto& document : m_Documents)
        {
            for (BuildObject& object : document->objects)
            {
                // Objects of classes without hooks are applied here as well; the early ones have
                // had their turn.
                const DataBuilderClassHooks* hooks = FindClassHooks(object.classID);
                if (hooks == nullptr || !hooks->early)
                    ApplyFields(*document, object, hooks);
            }
        }
        if (m_Failed)
            return false;
        // Waits until the fields of the whole build are in place, since a father and its child may
        // be in different documents.
        CheckLinks();
        if (m_Failed)
            return false;
        return WriteFiles(options.outputFolder);
    }

private:
    // Reports and goes on: nothing is thrown, so the caller has to leave or skip by itself.
    // m_Failed is what stops Run at the next boundary.
    void Problem(const BuildDocument& document, int line, const std::string& message)
    {
        ErrorString(Format("%s:%d: %s", document.source.c_str(), line, message.c_str()));
        m_Failed = true;
    }

    // A document that cannot be read or parsed is dropped. One with wrong keys is still kept, so
    // that the name checks of later documents see it; m_Failed keeps it from being built.
    void LoadDocument(const std::string& source)
    {
        auto document = std::make_unique<BuildDocument>();
        document->source = source;
        document->fileName = OutputNameOf(source);
        document->pathName = document->fileName;

        std::string text;
        if (!ReadWholeFile(source, text))
        {
            ErrorString(Format("%s: the document cannot be read", source.c_str()));
            m_Failed = true;
            return;
        }
        int line = 0;
        std::string error;
        if (!ParseTextValue(text, document->root, line, error))
            return Problem(*document, line, "malformed JSON: " + error);

        const TextValue& root = document->root;
        if (root.kind != TextValue::kObject)
            return Problem(*document, root.line, "a document is an object with \"objects\"");
        // The first branches take the known keys with values of the right kind. A known key that
        // gets past them has the wrong kind, and what is left after that is unknown.
        for (const auto& [key, value] : root.members)
        {
            if (key == "path" && value.kind == TextValue::kString && !value.string.empty())
                document->pathName = value.string;
            else if (key == "objects" && value.kind == TextValue::kArray)
                continue;
            else if (key == "webStream" && value.kind == TextValue::kObject)
                document->webStream = &value;
            else if (key == "path" || key == "objects" || key == "webStream")
                Problem(*document, value.line,
                        "\"" + key + "\" takes " +
                            (key == "path"      ? "a non-empty string"
                             : key == "objects" ? "an array"
                                                : "an object"));
            else
                Problem(*document, value.line, "unknown key \"" + key + "\" in the document");
        }
        if (document->webStream != nullptr && root.Find("objects") != nullptr)
            Problem(*document, root.line, "a document has either \"objects\" or \"webStream\"");
        else if (document->webStream == nullptr && root.Find("objects") == nullptr)
            Problem(*document, root.line, "the document has no \"objects\"");

        // Names are compared without regard to case, as FindDocument does, so "Level0" and
        // "level0" clash here. The file name and the path are checked separately: two files in
        // different places may share neither.
        for (const auto& other : m_Documents)
        {
            if (StrICmp(other->fileName, document->fileName) == 0 ||
                StrICmp(other->pathName, document->pathName) == 0)
                Problem(*document, root.line,
                        "this document makes \"" + document->fileName + "\" like " + other->source);
        }
        m_Documents.push_back(std::move(document));
    }

    // Makes the live objects, without their fields, and fills the maps that references are looked
    // up in. An object with a problem is skipped and the rest are still checked.
    void MakeObjects(BuildDocument& document)
    {
        // An object without "localID" takes the number after the one before it: objects with none,
        // 10 and none get 1, 10 and 11.
        SInt32 nextLocalID = 1;
        if (document.webStream != nullptr)
            return CheckWebStream(document);
        for (const TextValue& text : document.root.Find("objects")->elements)
        {
            if (text.kind != TextValue::kObject)
            {
                Problem(document, text.line,
                        "an object is given as {\"class\": ...}, not " + std::string(text.DescribeKind()));
                continue;
            }
            const TextValue* className = text.Find("class");
            if (className == nullptr || className->kind != TextValue::kString)
            {
                Problem(document, className != nullptr ? className->line : text.line,
                        "an object needs \"class\", the name of its class");
                continue;
            }
            const int classID = Object::StringToClassID(className->string.c_str());
            if (classID < 0)
            {
                Problem(document, className->line, "unknown class \"" + className->string + "\"");
                continue;
            }

            BuildObject object{&text, classID, nextLocalID, 0};
            if (const TextValue* localID = text.Find("localID"))
            {
                if (!GetLocalID(*localID, object.localID))
                {
                    Problem(document, localID->line, "\"localID\" takes a non-zero 32-bit integer");
                    continue;
                }
            }
            // The index stored is the place the object takes when it is added at the end of this
            // round. emplace leaves an existing entry alone, so on a repeat sameID leads to the
            // first user of the ID.
            auto [sameID, newID] = document.byLocalID.emplace(object.localID, document.objects.size());
            if (!newID)
            {
                Problem(document, text.line,
                        Format("local ID %d is used twice (first on line %d)",
                               static_cast<int>(object.localID),
                               document.objects[sameID->second].text->line));
                continue;
            }
            if (const TextValue* name = text.Find("name"))
            {
                if (name->kind != TextValue::kString || name->string.empty())
                {
                    // The ID was entered a moment ago; it is taken out again because this object
                    // is not added and the entry would lead to another one.
                    document.byLocalID.erase(sameID);
                    Problem(document, name->line, "\"name\" takes a non-empty string");
                    continue;
                }
                auto [sameName, newName] = document.byName.emplace(name->string, document.objects.size());
                if (!newName)
                {
                    document.byLocalID.erase(sameID);
                    Problem(document, name->line,
                            Format("the name \"%s\" is used twice (first on line %d)", name->string.c_str(),
                                   document.objects[sameName->second].text->line));
                    continue;
                }
            }
            // Stops at INT_MAX, where adding one would overflow. An object without "localID" after
            // that gets INT_MAX again and is reported as a repeat.
            nextLocalID = object.localID == INT_MAX ? INT_MAX : object.localID + 1;

            Object* made = Object::Produce(classID);
            if (made == nullptr)
            {
                Problem(document, className->line,
                        "class \"" + className->string + "\" cannot be made: it is abstract or has no code");
                continue;
            }
            // SettleFields starts from the values the object holds at this point and lays the text
            // over them.
            made->Reset();
            object.instanceID = made->GetInstanceID();
            // Noted at once, so the destructor deletes the object even when the build fails later.
            m_Made.push_back(object.instanceID);
            document.objects.push_back(object);
        }
    }

    // Finds a document by its file name or by the path others use for it. Null means that the
    // build does not make the file.
    BuildDocument* FindDocument(const std::string& name)
    {
        for (auto& document : m_Documents)
        {
            if (StrICmp(document->fileName, name) == 0 || StrICmp(document->pathName, name) == 0)
                return document.get();
        }
        return nullptr;
    }

    bool ResolveReference(BuildDocument& from, const TextValue& text, const std::string& className,
                          SInt32& instanceID, std::string& error)
    {
        if (text.kind != TextValue::kObject)
        {
            error = "a reference is null or {\"ref\": name}, {\"localID\": n}, with \"file\" for other files";
            return false;
        }
        for (const auto& [key, value] : text.members)
        {
            if (key != "ref" && key != "localID" && key != "file")
            {
                error = "unknown key \"" + key + "\" in a reference";
                return false;
            }
        }
        const TextValue* name = text.Find("ref");
        const TextValue* localIDText = text.Find("localID");
        const TextValue* fileText = text.Find("file");
        // The two tests are equal when both keys are given or neither is, and both cases are
        // refused.
        if ((name == nullptr) == (localIDText == nullptr))
        {
            error = "a reference gives either \"ref\" or \"localID\"";
            return false;
        }
        if (name != nullptr && name->kind != TextValue::kString)
        {
            error = "\"ref\" takes the name of an object";
            return false;
        }
        SInt32 localID = 0;
        if (localIDText != nullptr && !GetLocalID(*localIDText, localID))
        {
            error = "\"localID\" takes a non-zero 32-bit integer";
            return false;
        }
        if (fileText != nullptr && (fileText->kind != TextValue::kString || fileText->string.empty()))
        {
            error = "\"file\" takes the name of a file";
            return false;
        }

        // Without "file" a reference stays within its own document.
        BuildDocument* document = fileText != nullptr ? FindDocument(fileText->string) : &from;
        if (document == nullptr)
        {
            // A file this build does not make (the engine's built-in file, say): only its local IDs are
            // known.
            if (name != nullptr)
            {
                error =
                    "\"" + fileText->string + "\" is not made by this build; name its object by \"localID\"";
                return false;
            }
            auto [outside, isNew] =
                m_OutsideIDs.emplace(std::make_pair(ToLower(fileText->string), localID), m_NextOutsideID);
            if (isNew)
            {
                m_OutsideObjects.emplace(m_NextOutsideID, OutsideObject{fileText->string, localID});
                m_NextOutsideID += 2;
            }
            instanceID = outside->second;
            // The class of an object outside the build is unknown, so a field of an engine class
            // takes it unchecked. For other class names the check is asked with no object to look
            // at.
            if (Object::StringToClassID(className.c_str()) < 0 && gReferenceCheck != nullptr)
            {
                error = gReferenceCheck(className, nullptr);
                if (!error.empty())
                    return false;
            }
            return true;
        }

        const BuildObject* target = nullptr;
        if (name != nullptr)
        {
            auto found = document->byName.find(name->string);
            if (found == document->byName.end())
            {
                error = "dangling reference: no object is named \"" + name->string + "\" in " +
                        document->fileName;
                return false;
            }
            target = &document->objects[found->second];
        }
        else
        {
            auto found = document->byLocalID.find(localID);
            if (found == document->byLocalID.end())
            {
                error = Format("dangling reference: no object has local ID %d in %s",
                               static_cast<int>(localID), document->fileName.c_str());
                return false;
            }
            target = &document->objects[found->second];
        }
        // A negative result means that the field's type is no engine class, which leaves the
        // judgement to gReferenceCheck. Otherwise the target may be of the expected class or
        // derived from it: a field for a base class takes any of its subclasses.
        const int expected = Object::StringToClassID(className.c_str());
        if (expected >= 0 && !Object::IsDerivedFromClassID(target->classID, expected))
        {
            error =
                "the reference names a " + Object::ClassIDToString(target->classID) + ", not a " + className;
            return false;
        }
        if (expected < 0 && gReferenceCheck != nullptr)
        {
            error = gReferenceCheck(className, Object::LookupInstanceID(target->instanceID));
            if (!error.empty())
                return false;
        }
        instanceID = target->instanceID;
        return true;
    }

    // The returned function holds this build and the document by reference, so it must not be kept
    // beyond the run. The documents sit behind unique_ptr and do not move while it is in use.
    TextReferenceResolver Resolver(BuildDocument& document)
    {
        return [this, &document](const TextValue& text, const std::string& className, SInt32& instanceID,
                                 std::string& error)
        { return ResolveReference(document, text, className, instanceID, error); };
    }

    // afterFields runs once the layout has settled, even if single fields were reported as
    // problems on the way; it does not run when SettleFields gives up.
    void ApplyFields(BuildDocument& document, BuildObject& object, const DataBuilderClassHooks* hooks)
    {
        Object* live = Object::LookupInstanceID(object.instanceID);
        if (live == nullptr)
            return;
        if (SettleFields(document, object, *live) && hooks != nullptr && hooks->afterFields != nullptr)
        {
            const std::string error = hooks->afterFields(*live);
            if (!error.empty())
                Problem(document, object.text->line, error);
        }
    }

    /// False when the fields could not be applied at all.
    bool SettleFields(BuildDocument& document, const BuildObject& object, Object& live)
    {
        TextReferenceResolver resolver = Resolver(document);
        // Keys that belong to a hook, such as the "wav" of an audio clip, would otherwise be
        // treated as fields of the object.
        std::set<std::string> ignoredKeys = kObjectKeys;
        if (const DataBuilderClassHooks* hooks = FindClassHooks(object.classID))
            ignoredKeys.insert(hooks->textKeys.begin(), hooks->textKeys.end());

        TypeTree tree;
        GenerateTypeTree(live, tree);
        std::vector<TextProblem> problems;
        // A pass writes the object to bytes, patches them from the text, reads them back and
        // compares the layout before and after. A class with a fixed layout is done in one pass.
        // Where a value decides the layout, the first pass sets that value, the second applies the
        // fields it brought in and finds the layout unchanged.
        for (int pass = 0; pass < kMaxLayoutPasses; ++pass)
        {
            std::vector<UInt8> current, patched;
            // Written anew in each pass, because the bytes have to follow the layout that tree
            // describes now.
            WriteObjectToMemory(live, current);
            // Problems of an earlier pass are forgotten: a key that was unknown under the old
            // layout may be a field of the new one. Only those of the settled pass are reported.
            problems.clear();
            if (!ApplyTextToStream(tree, current, *object.text, ignoredKeys, resolver, patched, problems,
                                   &DefaultValues()))
            {
                Problem(document, object.text->line,
                        "the stream of " + live.GetClassName() + " does not follow its type tree");
                return false;
            }
            // When the values change the layout, the new layout reads past the bytes of the old one: the
            // fields it adds start from zero.
            patched.resize(patched.size() + kLayoutChangeSlack, 0);
            ReadObjectFromMemory(live, patched);

            TypeTree next;
            GenerateTypeTree(live, next);
            // Compares the layout the text was applied to with the one the object has after
            // reading it; equal means that another pass would work on the same fields.
            if (IsStoredTypeTreeEqual(tree, next))
            {
                for (const TextProblem& problem : problems)
                    Problem(document, problem.line, problem.message);
                return true;
            }
            tree = std::move(next);
        }
        Problem(document, object.text->line,
                "the fields of " + live.GetClassName() + " keep changing their layout; they are not settled");
        return false;
    }

    // An object together with its document, for messages. The pointers hold because no object is
    // added after MakeObjects.
    struct Located
    {
        BuildDocument* document;
        const BuildObject* object;
    };

    /// "'name' (document:line)", or the local ID for an object without a name.
    static std::string Describe(const Located& at)
    {
        const TextValue* name = at.object->text->Find("name");
        const std::string what = name != nullptr
                                     ? "'" + name->string + "'"
                                     : Format("local ID %d", static_cast<int>(at.object->localID));
        return Format("%s (%s:%d)", what.c_str(), at.document->source.c_str(), at.object->text->line);
    }

    // Points a message at the field when the text gives it, else at the object, as for a link the
    // text never mentions.
    int FieldLine(const BuildObject& object, const char* field)
    {
        const TextValue* value = object.text->Find(field);
        return value != nullptr ? value->line : object.text->line;
    }

    /// Refuses what the player would have to cut at load: hierarchies whose father and child links disagree
    /// or loop, and components claimed by two game objects.
    void CheckLinks()
    {
        // The list keeps the order of the documents, so messages come out in that order; the map
        // finds an object by its instance ID.
        std::vector<Located> ordered;
        std::unordered_map<SInt32, Located> built;
        for (auto& document : m_Documents)
        {
            for (const BuildObject& object : document->objects)
            {
                ordered.push_back(Located{document.get(), &object});
                built.emplace(object.instanceID, ordered.back());
            }
        }
        // Null stands for an object this build did not make, and the checks below leave links to
        // such objects alone.
        const auto find = [&](SInt32 instanceID) -> const Located*
        {
            const auto found = built.find(instanceID);
            return found != built.end() ? &found->second : nullptr;
        };

        std::unordered_map<SInt32, SInt32> fatherListing; // child -> the transform whose m_Children has it
        std::unordered_map<SInt32, SInt32> claimedBy;     // component -> the game object that lists it
        for (const Located& at : ordered)
        {
            const SInt32 instanceID = at.object->instanceID;
            Object* live = Object::LookupInstanceID(instanceID);
            if (Object::DerivesFromClass(live, ClassID(Transform)))
            {
                Transform* transform = static_cast<Transform*>(live);
                for (int i = 0; i < transform->GetChildrenCount(); i++)
                {
                    Transform* child = transform->GetChild(i);
                    const Located* childAt = child != nullptr ? find(child->GetInstanceID()) : nullptr;
                    if (childAt == nullptr)
                        continue;
                    // The father is compared first, so only a child that names this transform gets
                    // to the emplace. A second entry for it can therefore come only from this same
                    // m_Children, which makes "twice" the right word.
                    const Transform* father = child->GetParent();
                    if (father != transform)
                        Problem(*at.document, FieldLine(*at.object, "m_Children"),
                                "m_Children lists " + Describe(*childAt) + ", whose m_Father is " +
                                    (father != nullptr && find(father->GetInstanceID()) != nullptr
                                         ? Describe(*find(father->GetInstanceID()))
                                         : std::string(father != nullptr ? "another transform" : "null")));
                    else if (!fatherListing.emplace(child->GetInstanceID(), instanceID).second)
                        Problem(*at.document, FieldLine(*at.object, "m_Children"),
                                "m_Children lists " + Describe(*childAt) + " twice");
                }
            }
            else if (Object::DerivesFromClass(live, ClassID(GameObject)))
            {
                Zelvo::GameObject* gameObject = static_cast<Zelvo::GameObject*>(live);
                for (int i = 0; i < gameObject->GetComponentCount(); i++)
                {
                    Zelvo::Component* component = gameObject->GetComponentAtIndex(i);
                    const Located* componentAt =
                        component != nullptr ? find(component->GetInstanceID()) : nullptr;
                    if (componentAt == nullptr)
                        continue;
                    // The first game object to list a component holds the claim, and the message
                    // is put at the later one. The claimant came from the ordered list, so finding
                    // it again cannot fail.
                    const auto [claim, isNew] = claimedBy.emplace(component->GetInstanceID(), instanceID);
                    if (!isNew && claim->second != instanceID)
                        Problem(*at.document, FieldLine(*at.object, "m_Component"),
                                "m_Component claims " + Describe(*componentAt) + ", which " +
                                    Describe(*find(claim->second)) + " claims too");
                }
            }
        }

        // Fathers: each must list its child, and no chain may come back to where it started.
        enum State : std::uint8_t
        {
            kWalking,
            kDone
        };
        // A transform with no entry has not been visited, kWalking means it is on the chain being
        // followed now, and kDone that its chain has been checked.
        std::unordered_map<const Transform*, State> state;
        for (const Located& at : ordered)
        {
            const SInt32 instanceID = at.object->instanceID;
            Object* live = Object::LookupInstanceID(instanceID);
            if (!Object::DerivesFromClass(live, ClassID(Transform)))
                continue;
            Transform* transform = static_cast<Transform*>(live);
            const Transform* father = transform->GetParent();
            const Located* fatherAt = father != nullptr ? find(father->GetInstanceID()) : nullptr;
            // The other half of the first loop: that one starts from the children lists, this one
            // from the fathers. A transform that is its own father is left to the walk below,
            // which reports it as a loop.
            if (fatherAt != nullptr && father != transform)
            {
                const auto listing = fatherListing.find(instanceID);
                if (listing == fatherListing.end() || listing->second != father->GetInstanceID())
                    Problem(*at.document, FieldLine(*at.object, "m_Father"),
                            "m_Father names " + Describe(*fatherAt) +
                                ", whose m_Children does not list this transform");
            }
            std::vector<const Transform*> path;
            // Follows the fathers upwards until the chain ends, leaves the build or meets a
            // transform seen before. If A and B are each other's father, starting at A marks both,
            // then meets A still walking and reports it; starting at B later finds it done, so a
            // loop is reported once.
            for (const Transform* t = transform; t != nullptr && find(t->GetInstanceID()) != nullptr;
                 t = t->GetParent())
            {
                const auto known = state.find(t);
                if (known != state.end())
                {
                    if (known->second == kWalking)
                    {
                        // The message names the transform at which the chain closed, not the one
                        // the walk began with, which may merely hang below the loop.
                        const Located& loopAt = *find(t->GetInstanceID());
                        Problem(*loopAt.document, FieldLine(*loopAt.object, "m_Father"),
                                "this transform is its own ancestor");
                    }
                    break;
                }
                state[t] = kWalking;
                path.push_back(t);
            }
            // Marked after the walk, also after a loop, so later chains stop here instead of
            // following the same fathers again.
            for (const Transform* t : path)
                state[t] = kDone;
        }
    }

    /// The serialized document of the build that name (its file name or path) stands for, or null.
    const BuildDocument* FindPackable(const std::string& name) const
    {
        // Web streams are passed over, so a stream cannot pack itself or another one. Unlike
        // FindDocument this compares the case of the names too.
        for (const auto& other : m_Documents)
            if (other->webStream == nullptr && (other->fileName == name || other->pathName == name))
                return other.get();
        return nullptr;
    }

    /// "levels": an array of levels, each an array of names of serialized documents of the build;
    /// "levelsBeforeStart": how many levels a player needs before it starts (1 when left out).
    void CheckWebStream(BuildDocument& document)
    {
        // Called from MakeObjects in place of making objects. PackWebStream later uses the names
        // and counts without testing them again, so what it relies on has to be refused here.
        const TextValue& stream = *document.webStream;
        for (const auto& [key, value] : stream.members)
        {
            if (key == "levelsBeforeStart")
            {
                if (value.kind != TextValue::kInteger || value.integer < 0)
                    Problem(document, value.line, "\"levelsBeforeStart\" takes a count of levels");
            }
            else if (key != "levels")
                Problem(document, value.line, "unknown key \"" + key + "\" in the web stream");
        }
        // At least one level is required, which also keeps the default of one level before the
        // start within the number there is. A level itself may be an empty array.
        const TextValue* levels = stream.Find("levels");
        if (levels == nullptr || levels->kind != TextValue::kArray || levels->elements.empty())
            return Problem(document, levels != nullptr ? levels->line : stream.line,
                           "a web stream needs \"levels\": an array of arrays of file names");
        // Filled with path names, so a file named once by its file name and once by its path is
        // still found to be packed twice.
        std::set<std::string> packed;
        for (const TextValue& level : levels->elements)
        {
            if (level.kind != TextValue::kArray)
            {
                Problem(document, level.line, "a level is an array of file names");
                continue;
            }
            for (const TextValue& name : level.elements)
            {
                const BuildDocument* file =
                    name.kind == TextValue::kString ? FindPackable(name.string) : nullptr;
                if (file == nullptr)
                    Problem(document, name.line, "a level names a serialized file this build makes");
                else if (!packed.insert(file->pathName).second)
                    Problem(document, name.line, "\"" + name.string + "\" is packed twice");
            }
        }
        // Equal is allowed: with two levels the values 0, 1 and 2 pass. A value of the wrong kind
        // was reported above and is not compared.
        const TextValue* before = stream.Find("levelsBeforeStart");
        if (before != nullptr && before->kind == TextValue::kInteger &&
            before->integer > static_cast<std::int64_t>(levels->elements.size()))
            Problem(document, before->line, "\"levelsBeforeStart\" is more than the levels");
    }

    /// The web stream of a checked document from the written bytes of the files it packs, each under the
    /// path other files name it by.
    bool PackWebStream(const BuildDocument& document,
                       const std::map<const BuildDocument*, std::vector<UInt8>>& files,
                       std::vector<UInt8>& out)
    {
        // Keeps the order of the text for the levels and for the files within them. files.at
        // throws for a file that has no bytes yet, so the serialized documents must be written
        // before this is called.
        std::vector<std::vector<WebStreamFile>> levels;
        for (const TextValue& level : document.webStream->Find("levels")->elements)
        {
            levels.emplace_back();
            for (const TextValue& name : level.elements)
            {
                const BuildDocument* file = FindPackable(name.string);
                levels.back().push_back({file->pathName, files.at(file)});
            }
        }
        WebStreamWriteOptions options;
        if (const TextValue* before = document.webStream->Find("levelsBeforeStart"))
            options.levelsBeforeStart = static_cast<int>(before->integer);
        return WriteWebStream(levels, options, out);
    }

    /// Removes what a killed run left in the output folder: its temporary folders, and the temporary files
    /// of older runs.
    static void RemoveLeftovers(const std::filesystem::path& folder)
    {
        // The entries are collected first and removed afterwards, because it is unspecified
        // whether a directory iterator sees changes made while it runs.
        std::error_code failure;
        std::vector<std::filesystem::path> leftovers;
        for (const auto& entry : std::filesystem::directory_iterator(folder, failure))
        {
            const std::string name = entry.path().filename().string();
            const bool building = name.rfind(kBuildingPrefix, 0) == 0;
            // More than nine characters means that something stands between the leading dot and
            // ".partial": ".a.partial" has ten.
            const bool partial =
                name.size() > 9 && name[0] == '.' && name.compare(name.size() - 8, 8, ".partial") == 0;
            if (!building && !partial)
                continue;
            // A run still going keeps its folder.
            const long pid =
                building ? std::strtol(name.c_str() + std::strlen(kBuildingPrefix), nullptr, 10) : 0;
            // Signal 0 sends nothing and only tells whether the process exists. A folder with this
            // process's own ID comes from an earlier process that had the same number, so it is
            // removed; a name with no number gives 0 and is removed too.
            if (pid > 0 && pid != static_cast<long>(getpid()) && kill(static_cast<pid_t>(pid), 0) == 0)
                continue;
            leftovers.push_back(entry.path());
        }
        for (const std::filesystem::path& leftover : leftovers)
            std::filesystem::remove_all(leftover, failure);
    }

    // Writes into a folder of this run, then moves the files into place. A failure while a file is
    // being made or written leaves the finished files in the output folder as they were, because
    // no move has started.
    bool WriteFiles(const std::string& folder)
    {
        std::error_code failure;
        std::filesystem::create_directories(folder, failure);
        // The second test catches a path where something other than a folder stands.
        if (failure || !std::filesystem::is_directory(folder))
        {
            ErrorString("The output folder '" + folder + "' cannot be made");
            return false;
        }
        RemoveLeftovers(folder);

        // Every file is written into a folder of this run first; only when all are there do they move into
        // place, so that a failed or killed run never mixes new files with old ones.
        const std::filesystem::path building =
            std::filesystem::path(folder) / (kBuildingPrefix + std::to_string(static_cast<long>(getpid())));
        std::filesystem::remove_all(building, failure);
        std::filesystem::create_directory(building, failure);
        if (failure)
        {
            ErrorString("'" + building.string() + "' cannot be made: " + failure.message());
            return false;
        }

        std::vector<std::pair<std::filesystem::path, std::filesystem::path>> written;
        std::map<const BuildDocument*, std::vector<UInt8>> fileBytes;
        bool ok = true;
        // Serialized files first: the web streams pack their bytes.
        std::vector<BuildDocument*> order;
        // Takes the serialized documents, then the web streams, each group in the order given, so
        // that fileBytes is complete when the first stream is packed.
        for (auto& document : m_Documents)
            if (document->webStream == nullptr)
                order.push_back(document.get());
        for (auto& document : m_Documents)
            if (document->webStream != nullptr)
                order.push_back(document.get());
        for (BuildDocument* document : order)
        {
            std::vector<UInt8> bytes;
            if (document->webStream != nullptr)
            {
                if (!ok || !PackWebStream(*document, fileBytes, bytes))
                {
                    ErrorString("'" + document->fileName + "' cannot be written");
                    ok = false;
                    break;
                }
            }
            else
            {
                SerializedFileWriter writer;
                // AddObject stands on the left of the && so that it is called for every object,
                // even after one has failed.
                for (const BuildObject& object : document->objects)
                    ok = writer.AddObject(*Object::LookupInstanceID(object.instanceID), object.localID) && ok;
                // Gives the writer a file and a local ID for the objects of the other documents,
                // since a field of this one may hold their instance IDs, which mean nothing
                // outside this run. Web streams have no objects and add nothing.
                for (auto& other : m_Documents)
                {
                    if (other.get() == document)
                        continue;
                    FileIdentifier file;
                    file.pathName = other->pathName;
                    for (const BuildObject& object : other->objects)
                        writer.AddExternalObject(object.instanceID, file, object.localID);
                }
                for (const auto& [instanceID, outside] : m_OutsideObjects)
                {
                    FileIdentifier file;
                    file.pathName = outside.pathName;
                    writer.AddExternalObject(instanceID, file, outside.localID);
                }

                if (!ok || !writer.WriteToMemory(bytes))
                {
                    ErrorString("'" + document->fileName + "' cannot be written");
                    ok = false;
                    break;
                }
                // Kept under the document's address, the key with which PackWebStream asks for it.
                fileBytes[document] = bytes;
            }
            // The file is stored under fileName; pathName is only how other files refer to it.
            const std::filesystem::path final = std::filesystem::path(folder) / document->fileName;
            // A rename cannot replace a folder with a file. Finding that out here, before the
            // first move, leaves the old files untouched.
            if (std::filesystem::exists(final) && !std::filesystem::is_regular_file(final))
            {
                ErrorString("'" + final.string() +
                            "' cannot be written: something other than a file is there");
                ok = false;
                break;
            }
            const std::filesystem::path partial = building / document->fileName;
            // Noted before the write. If the write fails, ok is false and the loop below moves
            // nothing.
            written.emplace_back(partial, final);
            std::string why;
            if (!WriteFileAtomically(partial.string(), bytes.data(), bytes.size(), &why))
            {
                ErrorString("'" + partial.string() + "' cannot be written: " + why);
                ok = false;
                break;
            }
        }
        for (auto& [partial, final] : written)
        {
            if (!ok)
                break;
            // Replaces a file of the same name in a single step, so a reader sees the old file or
            // the new one, not a part of either.
            std::filesystem::rename(partial, final, failure);
            if (failure)
            {
                ErrorString("'" + final.string() + "' cannot be written: " + failure.message());
                ok = false;
            }
        }
        // Reached after success and after a failed write alike, so the files that were not moved
        // go as well.
        std::filesystem::remove_all(building, failure);
        SyncFolder(folder);
        return ok;
    }

    // Held by pointer, so a document keeps its address while the vector grows; resolvers, Located
    // and fileBytes all rely on it.
    std::vector<std::unique_ptr<BuildDocument>> m_Documents;
    // Instance IDs in the order the objects were made; the destructor goes through them backwards.
    std::vector<SInt32> m_Made;
    std::map<std::pair<std::string, SInt32>, SInt32> m_OutsideIDs;
    std::map<SInt32, OutsideObject> m_OutsideObjects;
    SInt32 m_NextOutsideID = kFirstOutsideInstanceID;
    // Set by a problem and not cleared again, so a DataBuild serves for a single run.
    bool m_Failed = false;
};

// Made on first use, like ClassHooks, so that options can be registered while globals are still
// being set up.
std::vector<DataBuilderOption>& Options()
{
    static std::vector<DataBuilderOption> options;
    return options;
}

// The text is put together from the registered options, so one added by another file appears here
// without a change.
void PrintUsage()
{
    std::string text = "usage: ZelvoDataBuilder --output FOLDER";
    for (const DataBuilderOption& option : Options())
        text += std::string(" [") + option.name + " " + option.argument + "]";
    text += " DOCUMENT.json...\n";
    for (const DataBuilderOption& option : Options())
        text += std::string("  ") + option.name + " " + option.argument + ": " + option.help + "\n";
    ConsolePrintf("%s", text.c_str());
}
} // namespace

// The DataBuild is destroyed on return, which deletes its objects while the classes are still set
// up. The classes are not cleaned up here; that is left to the caller, as RunDataBuilder does at
// its end.
bool BuildDataFiles(const DataBuildOptions& options)
{
    Object::InitializeAllClasses();
    if (options.sources.empty())
    {
        ErrorString("No documents to build");
        return false;
    }
    DataBuild build;
    return build.Run(options);
}

// A second registration for the same type name replaces the first.
void RegisterDataBuilderDefaultValue(const std::string& typeName, std::vector<UInt8> bytes)
{
    DefaultValues()[typeName] = std::move(bytes);
}

// Hooks are searched in this order, so hooks for a derived class have to be registered before
// those of its base class or they are not found.
void RegisterDataBuilderClassHooks(const DataBuilderClassHooks& hooks)
{
    ClassHooks().push_back(hooks);
}

// One check is held at a time; null removes it, and such references are then accepted without one.
void SetDataBuilderReferenceCheck(DataBuilderReferenceCheck check)
{
    gReferenceCheck = check;
}

// Holds a single step, so a later call replaces the earlier one; null means no step.
void SetDataBuilderObjectsMadeStep(void (*step)())
{
    gObjectsMadeStep = step;
}

void RegisterDataBuilderOption(const DataBuilderOption& option)
{
    Options().push_back(option);
}

const std::vector<DataBuilderOption>& GetDataBuilderOptions()
{
    return Options();
}

// Reads the whole command line before it starts anything, so a wrong option has no effects to
// undo. Returns 0 for success or "--help" and 1 for an error.
int RunDataBuilder(int argc, char** argv)
{
    DataBuildOptions options;
    // The pointers lead into the vector of options, so none may be registered from here until the
    // run is over. An option given twice is entered twice and begins twice.
    std::vector<std::pair<const DataBuilderOption*, std::string>> chosen;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        const DataBuilderOption* extra = nullptr;
        for (const DataBuilderOption& option : Options())
        {
            if (argument == option.name)
                extra = &option;
        }
        // Tested before the value is taken: both branches below read argv[++i], which would go
        // past the last argument. The value is taken as it stands, even when it starts with "--".
        const bool takesValue = argument == "--output" || extra != nullptr;
        if (takesValue && i + 1 >= argc)
        {
            ErrorString("The option " + argument + " needs a value");
            return 1;
        }
        if (argument == "--output")
            options.outputFolder = argv[++i];
        else if (extra != nullptr)
            chosen.emplace_back(extra, argv[++i]);
        else if (argument == "--help")
        {
            PrintUsage();
            return 0;
        }
        else if (argument.compare(0, 2, "--") == 0)
        {
            ErrorString("Unknown option " + argument);
            PrintUsage();
            return 1;
        }
        else
            options.sources.push_back(argument);
    }
    if (options.outputFolder.empty())
    {
        PrintUsage();
        return 1;
    }

    Object::InitializeAllClasses();
    size_t begun = 0;
    bool ok = true;
    // begun counts the options that started. If the second of three fails, it stays at 1: the
    // third is not started, the build is skipped and only the first is ended.
    while (ok && begun < chosen.size())
    {
        ok = chosen[begun].first->begin(chosen[begun].second);
        begun += ok ? 1 : 0;
    }
    if (ok)
        ok = BuildDataFiles(options);
    // Ends the options in the reverse order of their beginning. The test comes before the
    // decrement, so the body sees the indexes from begun - 1 down to 0, and the wrapped value
    // after the last test is not used.
    while (begun-- > 0)
    {
        if (chosen[begun].first->end != nullptr)
            chosen[begun].first->end();
    }
    // Comes last because the options' end functions still run before it and the objects of the
    // build are gone by now.
    Object::CleanupAllClasses();
    return ok ? 0 : 1;
}
