// One game object with a long component list, at two sizes: the data builder writing it from a document
// (beside parsing the document's JSON alone) and the persistent manager loading the built file (beside a
// plain read of its bytes). "us_per_component" staying flat from the small size to the large one shows that
// neither side does quadratic work; "ratio" is the baseline's time over the engine's.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Generates a JSON document for one game object with many behaviours, builds it into a data file,
// and times the build and the load separately. The text lists the holder's references first and
// then the objects they name, so 2 components give the references T, B0, B1 and four objects. A
// LargeObject per size owns the folder, the document and the baseline times, and is cached so that
// repeated runs reuse it. Its constructor already builds the file once, which is what the load
// benchmark reads.
std::string Document(int components)
{
    std::ostringstream text;
    text << "{\"objects\": [\n{\"class\": \"GameObject\", \"name\": \"Holder\", \"localID\": 1, \"m_Name\": "
            "\"Holder\", \"m_Component\": [[4, {\"ref\": \"T\"}]";
    for (int i = 0; i < components; ++i)
        text << ", [114, {\"ref\": \"B" << i << "\"}]";
    text << "]},\n{\"class\": \"Transform\", \"name\": \"T\", \"m_GameObject\": {\"ref\": \"Holder\"}}";
    for (int i = 0; i < components; ++i)
        text << ",\n{\"class\": \"MonoBehaviour\", \"name\": \"B" << i
             << "\", \"m_GameObject\": {\"ref\": \"Holder\"}}";
    text << "\n]}\n";
    return text.str();
}

/// A folder with the document of one size and, once built, the file it gives.
struct LargeObject
{
    std::string folder;
    std::string document;
    std::string text;
    int components;
    double parseSeconds = 0;
    double readSeconds = 0;

    explicit LargeObject(int count) : components(count)
    {
        // The runtime's classes must be registered only once per process, yet one LargeObject is
        // made for each size; the static's initializer runs for the first of them alone.
        static const bool initialized = []
        {
            Object::InitializeAllClasses();
            InitializeMessageIdentifiers();
            Object::InitializeClassesAfterGraphics();
            BuildMessageHandlerTables();
            RegisterDefaultTagsAndLayers();
            BindManagerClassIDs(GetManagerTable());
            return true;
        }();
        (void)initialized;
        // The count is part of the folder name, so the two sizes do not overwrite each other's
        // files.
        folder = (std::filesystem::temp_directory_path() /
                  ("zelvo_large_object_benchmark_" + std::to_string(count)))
                     .string();
        std::filesystem::create_directories(folder);
        text = Document(count);
        document = folder + "/level.json";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the document before Build() reads it.
        std::ofstream(document) << text;
        // Parses the text in memory, so this baseline has no file access in it. DoNotOptimize
        // keeps the unused result from being optimized away.
        parseSeconds = BenchmarkSupport::FastestSeconds(
            [&] { benchmark::DoNotOptimize(nlohmann::json::parse(text)); }, 5);
        if (!Build())
            ErrorString("the large-object document did not build");
        // Exists only after the build above, so the read has to be timed second.
        const std::string built = folder + "/out/level";
        readSeconds = BenchmarkSupport::FastestSeconds(
            [&]
            {
                // Opening the file is part of the timed work, and binary mode keeps the bytes
                // unchanged on platforms that translate line ends.
                std::ifstream in(built, std::ios::binary);
                std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
                benchmark::DoNotOptimize(bytes.data());
            },
            20);
    }
    // The cached objects live in a static map, so the folders are removed at normal program exit.
    ~LargeObject() { std::filesystem::remove_all(folder); }

    // Writes to the same output folder each time, so repeated calls replace the file instead of
    // piling up new ones.
    bool Build() const
    {
        DataBuildOptions options;
        options.outputFolder = folder + "/out";
        options.sources = {document};
        return BuildDataFiles(options);
    }
};

LargeObject& Get(int components)
{
    static std::map<int, std::unique_ptr<LargeObject>> sizes;
    // Looking up a new size inserts an empty pointer, which is then filled in place. The pointer
    // keeps a single owner: a copied LargeObject would delete the folder when destroyed, while the
    // other still needed it.
    std::unique_ptr<LargeObject>& entry = sizes[components];
    if (!entry)
        entry = std::make_unique<LargeObject>(components);
    return *entry;
}

void PerComponent(benchmark::State& state, int components)
{
    // The rate flag gives value * iterations / seconds, and the invert flag turns that into its
    // reciprocal. With 10,000 components the value is 0.01; at 20 ms an iteration the rate is 0.5,
    // which inverts to 2 microseconds per component.
    state.counters["us_per_component"] =
        benchmark::Counter(static_cast<double>(components) / 1e6,
                           benchmark::Counter::Flags(benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert));
}
} // namespace

static void BuildOneObjectWithManyComponents(benchmark::State& state)
{
    // The first call for a size generates and builds everything, so it has to stay outside the
    // timed loop.
    LargeObject& object = Get(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(object.Build());
    PerComponent(state, object.components);
    state.counters["ratio"] = BenchmarkSupport::Ratio(object.parseSeconds);
}
BENCHMARK(BuildOneObjectWithManyComponents)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

static void LoadOneObjectWithManyComponents(benchmark::State& state)
{
    LargeObject& object = Get(static_cast<int>(state.range(0)));
    // Both sizes name their file "level", so this folder decides which one is loaded. It must be
    // set on every run, since the other size may have run in between.
    SetDataFolderPath(object.folder + "/out");
    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = std::make_unique<PathNamePersistentManager>(0, 2);
        state.ResumeTiming();
        manager->LoadFileCompletely("level", nullptr, -1);
        state.PauseTiming();
        // Each iteration clears the objects and drops its manager with the clock stopped, so the
        // next load starts without leftovers. The timer must be running again when the loop body
        // ends.
        DestroyAllObjects(false);
        manager.reset();
        state.ResumeTiming();
    }
    PerComponent(state, object.components);
    state.counters["ratio"] = BenchmarkSupport::Ratio(object.readSeconds);
}
BENCHMARK(LoadOneObjectWithManyComponents)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
