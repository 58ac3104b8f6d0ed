// Reading a large serialized file of many small objects, beside a plain read of the same bytes, so the ratio
// shows what the transfer layer costs.
#include "Benchmarks/BenchmarkSupport.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/FileCache.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/SerializedFileWriter.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds one serialized file of 50000 small linked objects, kept both as bytes in memory and on
// disk, then times several ways of getting it back: a plain read or copy, the full SerializedFile
// read, and the field transfer alone. The benchmarks share the file that GetBenchFile builds on
// first use. Each full read goes through ReadAllObjects and then DeleteUntimed, which leaves an
// empty vector and a null file for the next pass. The serialized reads from memory also report a
// ratio against a memcpy of the same bytes.
constexpr int kBenchObjectClassID = 1201;
// The item counts multiply by this constant, not by the number of objects actually read, so it has
// to stay the number the file is built with.
constexpr int kObjectCount = 50000;
} // namespace

class BenchObject : public EditorExtension
{
    DECLARE_OBJECT_CLASS_WITH_ID(BenchObject, EditorExtension, kBenchObjectClassID)
    DECLARE_OBJECT_SERIALIZE(BenchObject)

public:
    explicit BenchObject(int mode) : EditorExtension(mode) {}

    PPtr<BenchObject> m_Parent;
    float m_Position[3] = {0, 0, 0};
    UInt32 m_Layer = 0;
    std::string m_Name;
    std::vector<SInt32> m_Values;
    UInt16 m_Tag = 0;
    bool m_IsActive = true;
};

// Writing and reading both run through this one template, so adding, removing or moving a call
// changes the stored layout along with the read.
template <class TransferFunction>
void BenchObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Parent);
    transfer.Transfer(m_Position[0], "x");
    transfer.Transfer(m_Position[1], "y");
    transfer.Transfer(m_Position[2], "z");
    TRANSFER(m_Layer);
    TRANSFER(m_Name);
    TRANSFER(m_Values);
    TRANSFER(m_Tag);
    TRANSFER(m_IsActive);
}

IMPLEMENT_OBJECT_CLASS(BenchObject);
IMPLEMENT_OBJECT_SERIALIZE(BenchObject)

namespace
{
class IdentityResolver : public InstanceIDResolver
{
public:
    void InstanceIDToFileIDAndPathID(SInt32, SInt32& fileID, SInt32& pathID) override { fileID = pathID = 0; }
    // The file ID is ignored because the objects refer only to others in the same file. Doubling
    // keeps distinct path IDs distinct: 7 becomes 14, and 0 stays 0.
    SInt32 FileIDAndPathIDToInstanceID(SInt32, SInt32 pathID) override { return pathID * 2; }
};

IdentityResolver gResolver;

struct BenchFile
{
    std::vector<UInt8> bytes;
    std::string path;

    BenchFile()
    {
        Object::InitializeAllClasses();
        // Owns the objects until both writes are done, since each m_Parent is set from a raw
        // pointer to the object before it.
        std::vector<std::unique_ptr<BenchObject>> objects;
        SerializedFileWriter writer;
        for (int i = 0; i < kObjectCount; ++i)
        {
            auto object = std::make_unique<BenchObject>(0);
            object->m_Name = "Object " + std::to_string(i);
            object->m_Layer = static_cast<UInt32>(i % 32);
            object->m_Position[0] = static_cast<float>(i);
            // The lengths cycle from 0 to 4, so empty arrays are covered too: object 7 holds two
            // values of 7 and object 10 holds none, which makes 100000 values in the whole file.
            object->m_Values.assign(static_cast<size_t>(i % 5), i);
            if (!objects.empty())
                object->m_Parent = objects.back().get();
            // Local IDs run from 1 to 50000, so no object is stored under 0.
            writer.AddObject(*object, i + 1);
            objects.push_back(std::move(object));
        }
        writer.WriteToMemory(bytes);
        path = (std::filesystem::temp_directory_path() / "zelvo_serialize_benchmark_file").string();
        writer.WriteToFile(path);
    }
    // The instance is a function static, so the temporary file is removed at normal program exit.
    ~BenchFile() { std::remove(path.c_str()); }
};

BenchFile& GetBenchFile()
{
    // Built on the first call. Callers fetch it before their timed loop, so the cost of building
    // stays out of the results.
    static BenchFile file;
    return file;
}

void ReadAllObjects(SerializedFile& file, std::vector<Object*>& objects)
{
    // Set before the first ReadObject, because loading m_Parent needs it to turn stored IDs into
    // instance IDs.
    file.SetInstanceIDResolver(&gResolver);
    std::vector<SInt32> ids;
    file.GetAllObjectLocalIDs(ids);
    for (SInt32 id : ids)
    {
        Object* object = file.ReadObject(id, 0, 0, nullptr, nullptr);
        benchmark::DoNotOptimize(object);
        objects.push_back(object);
    }
}

/// Deleting what was read and closing the file are not the read's work: they run with the clock stopped.
void DeleteUntimed(benchmark::State& state, std::vector<Object*>& objects,
                   std::unique_ptr<SerializedFile>& file)
{
    state.PauseTiming();
    for (Object* object : objects)
        DeleteObject(object);
    // Clearing keeps the vector's capacity, so later passes append without growing it again inside
    // the timed part.
    objects.clear();
    // Closed here explicitly: left to the end of the caller's loop body, the file would be
    // destroyed after the clock resumes.
    file.reset();
    state.ResumeTiming();
}

/// The fastest copy of the file's bytes: the in-memory read's baseline.
double MemcpySeconds(const std::vector<UInt8>& bytes)
{
    std::vector<UInt8> buffer(bytes.size());
    return BenchmarkSupport::FastestSeconds(
        [&]
        {
            std::memcpy(buffer.data(), bytes.data(), buffer.size());
            benchmark::ClobberMemory();
        });
}
} // namespace

static void PlainReadFromDisk(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    // Allocated once outside the loop, so a pass times only the open, the read and the close.
    std::vector<UInt8> buffer(bench.bytes.size());
    for (auto _ : state)
    {
        std::FILE* in = std::fopen(bench.path.c_str(), "rb");
        size_t got = std::fread(buffer.data(), 1, buffer.size(), in);
        std::fclose(in);
        benchmark::DoNotOptimize(got);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(PlainReadFromDisk)->Unit(benchmark::kMillisecond);

static void SerializedFileReadFromDisk(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    std::vector<Object*> objects;
    for (auto _ : state)
    {
        // A new SerializedFile for each pass keeps opening the file inside the measurement, as
        // fopen is in the plain read.
        auto file = std::make_unique<SerializedFile>();
        file->InitializeRead(bench.path, 16384, 2, true, 0);
        ReadAllObjects(*file, objects);
        DeleteUntimed(state, objects, file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
}
BENCHMARK(SerializedFileReadFromDisk)->Unit(benchmark::kMillisecond);

static void PlainCopyInMemory(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    std::vector<UInt8> buffer(bench.bytes.size());
    for (auto _ : state)
    {
        std::memcpy(buffer.data(), bench.bytes.data(), buffer.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.bytes.size()));
}
BENCHMARK(PlainCopyInMemory)->Unit(benchmark::kMillisecond);

static void SerializedFileReadFromMemory(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    // Measured before the loop, so the baseline copies add nothing to the benchmark's own time.
    const double baseline = MemcpySeconds(bench.bytes);
    std::vector<Object*> objects;
    for (auto _ : state)
    {
        auto file = std::make_unique<SerializedFile>();
        // The size is passed as an int, so the whole file has to stay below 2 GB.
        file->InitializeFromMemory("memory", bench.bytes.data(), static_cast<int>(bench.bytes.size()), 0x100);
        ReadAllObjects(*file, objects);
        DeleteUntimed(state, objects, file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(SerializedFileReadFromMemory)->Unit(benchmark::kMillisecond);

/// The streamed transfer alone: every object's range read into one reused object.
static void BinaryReadTransferOnly(benchmark::State& state)
{
    BenchFile& bench = GetBenchFile();
    SerializedFile file;
    // Opened once, untimed, and used only for its object table; the loop reads the bytes through
    // the cache below.
    file.InitializeFromMemory("memory", bench.bytes.data(), static_cast<int>(bench.bytes.size()), 0x100);
    MemoryCacherRead cache(bench.bytes.data(), static_cast<int>(bench.bytes.size()));
    BenchObject target(1);
    const double baseline = MemcpySeconds(bench.bytes);
    for (auto _ : state)
    {
        for (const SerializedObjectInfo& info : file.GetObjectTable())
        {
            BinaryRead reader(kTransferFileReferences);
            reader.SetInstanceIDResolver(&gResolver);
            // Limits the reader to one object's range, from byteStart for byteSize bytes, so each
            // object is read on its own.
            reader.GetCache().InitRead(cache, static_cast<int>(info.byteStart),
                                       static_cast<int>(info.byteSize));
            target.TransferBinaryRead(reader);
            reader.GetCache().End();
        }
        benchmark::DoNotOptimize(target.m_Layer);
    }
    // Counts the whole file, although the loop reads only the ranges listed in the object table.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(bench.bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kObjectCount);
    state.counters["ratio"] = BenchmarkSupport::Ratio(baseline);
}
BENCHMARK(BinaryReadTransferOnly)->Unit(benchmark::kMillisecond);
