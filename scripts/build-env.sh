# Shared by ./run and ./test: one build folder, configured once, built incrementally.
BUILD_DIR="${LUMAROK_BUILD_DIR:-build}"

configure_and_build() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD_DIR" -j "$(nproc)"
}
