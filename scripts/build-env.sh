# Shared by ./run and ./test: one build folder, configured once, built incrementally.
BUILD_DIR="${LUMAROK_BUILD_DIR:-build}"

# ccache entries are shared between clones of the project in other folders.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
# Lets ccache cache compilations that use the precompiled headers.
export CCACHE_SLOPPINESS=pch_defines,time_macros

configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    # -O1 without debug information: quick to compile on two cores, fast enough to run.
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS_RELEASE="-O1 -DNDEBUG" >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}
