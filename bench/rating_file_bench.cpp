// Reading a rating file of N station-name lines (each appends to the station text) and of N data
// lines. The time per line should stay flat as N grows: the reader makes one pass over the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "export/rating_file.h"

namespace {

namespace fs = std::filesystem;

class BenchFile {
  public:
    explicit BenchFile(const std::string& bytes) {
        std::string tmpl = (fs::temp_directory_path() / "tarvik-rating-XXXXXX").string();
        const int fd = ::mkstemp(tmpl.data());
        if (fd >= 0) {
            ::close(fd);
            path_ = tmpl;
            std::ofstream(path_, std::ios::binary) << bytes;
        }
    }
    ~BenchFile() {
        std::error_code ec;
        fs::remove(path_, ec);
    }
    BenchFile(const BenchFile&) = delete;
    BenchFile& operator=(const BenchFile&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

void Read(benchmark::State& state, const std::string& line) {
    std::string bytes;
    for (int64_t i = 0; i < state.range(0); ++i)
        bytes += line;
    const BenchFile file(bytes);
    for (auto _ : state) {
        tarvik::RatingTable table;
        benchmark::DoNotOptimize(tarvik::ReadRatingFile(file.path(), table));
        benchmark::DoNotOptimize(table.station.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetComplexityN(state.range(0));
}

void BM_StationNameLines(benchmark::State& state) {
    Read(state, "STATION NAME \"Demo Creek near Hill\"\r\n");
}

void BM_DataLines(benchmark::State& state) {
    Read(state, "  12.50 = 345.6\r\n");
}

BENCHMARK(BM_StationNameLines)->Arg(20000)->Arg(100000)->Complexity(benchmark::oN);
BENCHMARK(BM_DataLines)->Arg(20000)->Arg(100000)->Complexity(benchmark::oN);

}  // namespace
