// Writing and reading back N MB through the compound-file storage against a plain file of the
// same bytes, in the same run. Both writes are durable (flushed to disk, then renamed into
// place), so the ratio shows what the storage layer itself costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "components/atomic_file.h"
#include "components/storage/compound_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStreamSize = 256 * 1024;
constexpr int kSmallStreams = 64;  // settings-sized streams that go to the mini stream
constexpr std::size_t kSmallSize = 300;

class BenchFolder {
  public:
    BenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "tarvik-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr)
            path_ = tmpl;
    }
    ~BenchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    return bytes;
}

std::size_t TotalBytes(std::size_t megabytes) {
    return megabytes * 1024 * 1024 + kSmallStreams * kSmallSize;
}

void WriteStorage(const fs::path& path, const std::string& block, const std::string& small,
                  std::size_t megabytes) {
    tarvik::CompoundFileWriter file = tarvik::CompoundFileWriter::Create(path);
    tarvik::StorageWriter& tables = file.Root().CreateStorage("Tables");
    const std::size_t streams = megabytes * 1024 * 1024 / kStreamSize;
    for (std::size_t i = 0; i < streams; ++i) {
        tables.WriteStream("Table" + std::to_string(i), block);
    }
    tarvik::StorageWriter& settings = file.Root().CreateStorage("Settings");
    for (int i = 0; i < kSmallStreams; ++i) {
        settings.WriteStream("Item" + std::to_string(i), small);
    }
    file.Commit();
}

std::size_t ReadStorage(const fs::path& path) {
    const tarvik::CompoundFileReader file = tarvik::CompoundFileReader::Open(path);
    std::size_t total = 0;
    for (const char* name : {"Tables", "Settings"}) {
        const tarvik::StorageReader storage = file.Root().OpenStorage(name);
        for (const tarvik::Element& e : storage.Elements()) {
            total += storage.ReadStream(e.name).size();
        }
    }
    return total;
}

void BM_StorageWriteRead(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const BenchFolder folder;
    const std::string block = Bytes(kStreamSize);
    const std::string small = Bytes(kSmallSize);
    for (auto _ : state) {
        WriteStorage(folder / "m.tds", block, small, megabytes);
        benchmark::DoNotOptimize(ReadStorage(folder / "m.tds"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

void BM_PlainFileWriteRead(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const BenchFolder folder;
    const std::string all = Bytes(TotalBytes(megabytes));
    std::string back;
    for (auto _ : state) {
        if (!tarvik::WriteFileAtomically(folder / "m.bin", all))
            state.SkipWithError("write");
        if (!tarvik::ReadWholeFile(folder / "m.bin", back))
            state.SkipWithError("read");
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

void BM_StorageRead(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const BenchFolder folder;
    WriteStorage(folder / "m.tds", Bytes(kStreamSize), Bytes(kSmallSize), megabytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadStorage(folder / "m.tds"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

void BM_PlainFileRead(benchmark::State& state) {
    const auto megabytes = static_cast<std::size_t>(state.range(0));
    const BenchFolder folder;
    tarvik::WriteFileAtomically(folder / "m.bin", Bytes(TotalBytes(megabytes)));
    std::string back;
    for (auto _ : state) {
        if (!tarvik::ReadWholeFile(folder / "m.bin", back))
            state.SkipWithError("read");
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

BENCHMARK(BM_StorageWriteRead)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileWriteRead)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StorageRead)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFileRead)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
