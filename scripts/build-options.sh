# Sourced by build.sh, test.sh and run.sh: the build folder and CMake options.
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
