// Loading a generated level of 10,000 game objects (a transform, a behaviour and a second behaviour each, the
// transforms in chains of ten) from disk through the persistent manager, beside a plain read of the same
// file's bytes. "objects/s" counts every object the load reads; "ratio" is the read's time over the load's.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SaveAndLoadHelper.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Utilities/File.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Generates a level file once, then times loading it and, separately, reading its raw bytes.
// LevelFile creates the objects in memory, writes them out, destroys them and records the fastest
// plain read as the baseline. Both benchmarks share that one instance, so whichever runs first
// pays for the setup, outside its timed loop. The load benchmark makes a new manager for each
// iteration and tears everything down with the clock stopped.
constexpr int kGameObjectCount = 10000;
constexpr int kChainLength = 10;

// Times opening, reading and closing together. The buffer must already have the file's size,
// because its size limits the read. A file that cannot be opened counts as zero bytes and still
// returns a time.
double ReadBytes(const std::string& path, std::vector<char>& buffer)
{
    const auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(path.c_str(), "rb");
    size_t got = in != nullptr ? std::fread(buffer.data(), 1, buffer.size(), in) : 0;
    if (in != nullptr)
        std::fclose(in);
    benchmark::DoNotOptimize(got);
    // Makes the compiler assume the buffer's memory is observed, so the read's writes cannot be
    // dropped as unused.
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
struct LevelFile
{
    std::string folder;
    std::string name = "level";
    size_t size = 0;
    int objectCount = 0;
    /// The fastest of many plain reads of the file, in seconds.
    double plainReadSeconds = 0;

    LevelFile()
    {
        // The classes and tables have to be ready before the first object below is produced.
        Object::InitializeAllClasses();
        InitializeMessageIdentifiers();
        Object::InitializeClassesAfterGraphics();
        BuildMessageHandlerTables();
        RegisterDefaultTagsAndLayers();
        BindManagerClassIDs(GetManagerTable());

        folder = (std::filesystem::temp_directory_path() / "zelvo_level_load_benchmark").string();
        std::filesystem::create_directories(folder);
        // The load benchmark passes only the bare name "level", so it depends on this folder being
        // set.
        SetDataFolderPath(folder);

        SerializedFileWriter writer;
        Transform* parent = nullptr;
        SInt32 localID = 1;
        for (int i = 0; i < kGameObjectCount; ++i)
        {
            Zelvo::GameObject* gameObject =
                CreateGameObjectWithComponents("Object " + std::to_string(i), {"Transform"});
            // Behaviours without a script: the stored form of a script component, nothing to run.
            for (int b = 0; b < 2; ++b)
                gameObject->AddComponentInternal(
                    static_cast<Zelvo::Component*>(Object::Produce(ClassID(MonoBehaviour))));
            Transform* transform = gameObject->QueryComponent<Transform>();
            // Every tenth object starts a new chain and the others hang under the object before
            // them: 10 is a root, 11 its child, and 19 sits nine levels down. The chains give the
            // load real parent links to restore.
            if (i % kChainLength != 0 && parent != nullptr)
                transform->SetParent(parent);
            parent = transform;
            // IDs run on without gaps, the game object first and then its components. With three
            // components each, object 0 takes 1 to 4 and object 1 takes 5 to 8.
            writer.AddObject(*gameObject, localID++);
            for (int c = 0; c < gameObject->GetComponentCount(); ++c)
                writer.AddObject(*gameObject->GetComponentAtIndex(c), localID++);
        }
        // localID is the next free ID, so the count is one less: 40,000 for 10,000 game objects.
        objectCount = localID - 1;
        writer.WriteToFile(folder + "/" + name);
        size = static_cast<size_t>(std::filesystem::file_size(folder + "/" + name));
        // Only after the file is written, since the writer was given these live objects; and
        // before any load, so that the generated objects are not still around during it.
        DestroyAllObjects(false);

        std::vector<char> buffer(size);
        // The first read only provides a starting value. Taking the minimum over 200 more favours
        // reads served from the system's file cache over a slow first one.
        plainReadSeconds = ReadBytes(folder + "/" + name, buffer);
        for (int i = 0; i < 200; ++i)
            plainReadSeconds = std::min(plainReadSeconds, ReadBytes(folder + "/" + name, buffer));
    }
    // The single instance is a function-local static, so the folder stays until normal program
    // exit and is then removed.
    ~LevelFile() { std::filesystem::remove_all(folder); }
};

LevelFile& GetLevelFile()
{
    static LevelFile file;
    return file;
}

} // namespace

static void LoadLevelFromDisk(benchmark::State& state)
{
    LevelFile& level = GetLevelFile();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto manager = std::make_unique<PathNamePersistentManager>(0, 2);
        state.ResumeTiming();
        manager->LoadFileCompletely(level.name, nullptr, -1);
        // The teardown is not the load's.
        state.PauseTiming();
        // Runs before the next iteration creates its manager, so objects do not build up from one
        // load to the next.
        DestroyAllObjects(false);
        manager.reset();
        state.ResumeTiming();
    }
    // The counter is multiplied by the iterations and divided by the time: 40,000 objects at 80 ms
    // a load give 500,000 per second, and us_per_object below then shows 2.
    state.counters["objects/s"] = benchmark::Counter(static_cast<double>(level.objectCount),
                                                     benchmark::Counter::kIsIterationInvariantRate);
    state.counters["ratio"] = BenchmarkSupport::Ratio(level.plainReadSeconds);
    state.counters["us_per_object"] =
        benchmark::Counter(static_cast<double>(level.objectCount) / 1e6,
                           benchmark::Counter::Flags(benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert));
}
BENCHMARK(LoadLevelFromDisk)->Unit(benchmark::kMillisecond);

static void PlainReadOfTheLevelFile(benchmark::State& state)
{
    LevelFile& level = GetLevelFile();
    // Allocated once outside the loop, so the timing covers the read and not the allocation.
    std::vector<char> buffer(level.size);
    for (auto _ : state)
        ReadBytes(level.folder + "/" + level.name, buffer);
    // Takes the total over all iterations, from which the library derives bytes per second. The
    // time ReadBytes returns is ignored here, as the library's own timer runs around the loop.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(level.size));
}
BENCHMARK(PlainReadOfTheLevelFile)->Unit(benchmark::kMillisecond);
