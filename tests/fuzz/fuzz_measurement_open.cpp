// Opens arbitrary bytes as a measurement file. Whatever the bytes, opening either succeeds or
// raises exactly one message and returns false; it never crashes, hangs or runs out of memory.
// Seed corpus: tests/data/measurement_seeds/ (measurement files written by this program).
// libgsf itself leaks a directory entry of some malformed files until the process ends, which
// the leak checker would report as a crash of every run: leak detection is off for this target
// (ASAN_OPTIONS=detect_leaks=0, built in below; scripts/fuzz.sh sets it as well). libgsf's own
// warnings go to the debug log, which is off unless TARVIK_DEBUG is set.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "file/work_session.h"

namespace {

// One scratch file per fuzzing process.
const std::string& ScratchPath() {
    static const std::string path = [] {
        std::string tmpl = "/tmp/fuzz_measurement_XXXXXX";
        const int fd = ::mkstemp(tmpl.data());
        if (fd < 0)
            std::abort();
        ::close(fd);
        return tmpl;
    }();
    return path;
}

}  // namespace

// The address sanitizer's defaults for this program; ASAN_OPTIONS still overrides them.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = ScratchPath();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        std::abort();
    if (size != 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);

    int raised = 0;
    tarvik::WorkSession session([&raised](const tarvik::RaisedError&) { ++raised; });
    const bool opened = session.File().OpenMeasurement(path, tarvik::Collection::Create());
    if (opened ? raised != 0 : raised != 1)
        std::abort();
    return 0;
}
