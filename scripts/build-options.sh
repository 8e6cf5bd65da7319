# Sourced by build.sh, test.sh and run.sh: the build folder, CMake options and how many jobs
# (JOBS, default all processors; a shared machine or a sanitizer build wants fewer).
TARVIK_JOBS=${JOBS:-$(nproc)}
TARVIK_CMAKE_OPTS=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
TARVIK_BUILD_DIR=${BUILD_DIR:-build}
if [ "${SANITIZE:-0}" = "1" ]; then
  TARVIK_BUILD_DIR=${BUILD_DIR:-build-asan}
  TARVIK_CMAKE_OPTS+=(-DTARVIK_SANITIZE=ON)
fi
if [ "${TSAN:-0}" = "1" ]; then
  TARVIK_BUILD_DIR=${BUILD_DIR:-build-tsan}
  TARVIK_CMAKE_OPTS+=(-DTARVIK_TSAN=ON)
fi
