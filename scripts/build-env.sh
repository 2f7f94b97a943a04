# Shared by ./run, ./test and scripts/bench: configure once, build incrementally.
#
# ./test builds every test in a quick test build (-O1, no debug information) in
# $LUMAROK_BUILD_DIR (default build/). ./run builds the application optimised, as users
# get it (RelWithDebInfo: -O2 with line tables), in a folder of its own,
# $LUMAROK_RUN_BUILD_DIR (default build-run/); the benchmarks build and run there too.
# Neither folder's build rebuilds the other's.
TEST_BUILD_DIR="${LUMAROK_BUILD_DIR:-build}"
RUN_BUILD_DIR="${LUMAROK_RUN_BUILD_DIR:-build-run}"
# Parallel compile jobs: $LUMAROK_JOBS, else what nproc allows.
BUILD_JOBS="${LUMAROK_JOBS:-$(nproc)}"

# ccache entries are shared between clones of the project in other folders.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# Lets ccache cache compilations that use the precompiled headers.
export CCACHE_SLOPPINESS=pch_defines,time_macros

configure_test_build() {
  if [ ! -f "$TEST_BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$TEST_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
  fi
}

# Line tables only (-g1): stack traces and profiles keep their functions and lines, the
# build skips the full type and variable information that makes it slow and large.
RUN_CXX_FLAGS="-O2 -g1 -DNDEBUG"

configure_run_build() {
  # A folder configured with other flags is configured again (and rebuilt once).
  if [ ! -f "$RUN_BUILD_DIR/build.ninja" ] \
    || ! grep -qxF "CMAKE_CXX_FLAGS_RELWITHDEBINFO:STRING=$RUN_CXX_FLAGS" "$RUN_BUILD_DIR/CMakeCache.txt"; then
    cmake -S . -B "$RUN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$RUN_CXX_FLAGS" >/dev/null
  fi
}

# Builds every target of the test build.
build_tests() {
  configure_test_build
  cmake --build "$TEST_BUILD_DIR" -j "$BUILD_JOBS"
}

# Builds the given targets of the optimised build.
build_run_targets() {
  configure_run_build
  cmake --build "$RUN_BUILD_DIR" -j "$BUILD_JOBS" --target "$@"
}
