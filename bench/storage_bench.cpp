// Writing and reading back N MB through the compound-file storage against a plain file of the
// same bytes, in the same run. Both writes are durable (flushed to disk, then renamed into
// place) and both reads take the whole content, so the ratio shows what the storage layer
// itself costs.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "components/storage/compound_file.h"

namespace {

namespace fs = std::filesystem;

// Goes into one megabyte exactly four times, so a 16 MB run makes 64 blocks. Both writers get
// their loop count by integer division; with a size that does not divide the total evenly they
// would write fewer bytes than TotalBytes reports.
constexpr std::size_t kStreamSize = 256 * 1024;
constexpr int kSmallStreams = 64;  // settings-sized streams that go to the mini stream
constexpr std::size_t kSmallSize = 300;

// Owns one temporary directory for the length of a benchmark and removes it with its contents at
// the end. Copying is deleted because two owners would remove the same directory.
class BenchFolder {
  public:
    BenchFolder() {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and that
        // buffer then holds the real name.
        std::string tmpl = (fs::temp_directory_path() / "tarvik-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) != nullptr)
            path_ = tmpl;
    }
    ~BenchFolder() {
        // The error_code overload reports failure without throwing a filesystem error, which would
        // end the program if it left a destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;
    fs::path operator/(const std::string& name) const { return path_ / name; }

  private:
    fs::path path_;
};

// Fills a repeatable pattern: byte 1 is 131 and byte 2 is 262 & 0xFF = 6. The product repeats
// every 256 bytes, and i >> 9 adds one for each 512, so byte 512 is 1 where byte 0 is 0 and
// neighbouring 512-byte blocks differ.
std::string Bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 131 + (i >> 9)) & 0xFF);
    return bytes;
}

// The plain file gets the same bytes in the same pieces: the tables block by block, then the
// small items, written to a temporary that is flushed and renamed into place, and read back in
// pieces of the same size.
bool WritePlain(const fs::path& path, const std::string& block, const std::string& small,
                std::size_t megabytes) {
    // Beside the target, so the rename stays within one file system and can replace the target in
    // one step.
    const fs::path temp = path.string() + ".tmp";
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(temp.c_str(), "wb"),
                                                         std::fclose);
    if (!file)
        return false;
    // Holds the first failure: once false, the && skips the remaining writes and the flush.
    bool ok = true;
    for (std::size_t i = 0; i < megabytes * 1024 * 1024 / kStreamSize; ++i) {
        ok = ok && std::fwrite(block.data(), 1, block.size(), file.get()) == block.size();
    }
    for (int i = 0; i < kSmallStreams; ++i) {
        ok = ok && std::fwrite(small.data(), 1, small.size(), file.get()) == small.size();
    }
    // fflush has to come first: fsync covers only what has already left the stdio buffer.
    ok = ok && std::fflush(file.get()) == 0 && ::fsync(::fileno(file.get())) == 0;
    // release() takes the handle from the unique_ptr, which would otherwise close it a second
    // time. fclose stands left of && so the file is closed after a failed write too.
    ok = std::fclose(file.release()) == 0 && ok;
    return ok && ::rename(temp.c_str(), path.c_str()) == 0;
}

// Returns the number of bytes read, or 0 when the file cannot be opened.
std::size_t ReadPlain(const fs::path& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                         std::fclose);
    if (!file)
        return 0;
    std::string piece(kStreamSize, '\0');
    std::size_t total = 0;
    // Ends when fread returns 0. A short last piece still counts: the 1 MB file is read as four
    // full pieces and one of 19,200 bytes.
    while (const std::size_t n = std::fread(piece.data(), 1, piece.size(), file.get())) {
        total += n;
    }
    return total;
}

// Payload only, without what the container adds: for 1 MB, 1,048,576 + 64 * 300 = 1,067,776 bytes.
// All four benchmarks use it, so their rates share one base.
std::size_t TotalBytes(std::size_t megabytes) {
    return megabytes * 1024 * 1024 + kSmallStreams * kSmallSize;
}

// Writes the same blocks and small items as WritePlain, each as a stream of its own. The two
// storage names must match the list in ReadStorage.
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

// Takes stream names from the storage itself, so it needs no count from the writer. The returned
// sum depends on every stream's size, which gives the benchmark a result to keep alive.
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

// Each pass writes to the same path, so passes after the first replace an existing file. The
// payload is counted once per pass though it is both written and read.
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
    const std::string block = Bytes(kStreamSize);
    const std::string small = Bytes(kSmallSize);
    for (auto _ : state) {
        if (!WritePlain(folder / "m.bin", block, small, megabytes))
            state.SkipWithError("write");
        benchmark::DoNotOptimize(ReadPlain(folder / "m.bin"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

// The file is written once ahead of the loop, outside the timed part, so only opening and reading
// are measured.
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
    WritePlain(folder / "m.bin", Bytes(kStreamSize), Bytes(kSmallSize), megabytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadPlain(folder / "m.bin"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * TotalBytes(megabytes)));
}

// Wall-clock time: flushing to disk is part of what a save costs.
BENCHMARK(BM_StorageWriteRead)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Sizes, unit and clock match the storage benchmark above, so the rows can be compared pair by
// pair.
BENCHMARK(BM_PlainFileWriteRead)
    ->Arg(1)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StorageRead)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileRead)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
