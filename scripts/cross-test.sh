#!/usr/bin/env bash
# Builds the headless game and its tests for another CPU and runs them there under qemu's user
# mode emulation:  scripts/cross-test.sh arm64
# Installs what is missing first (Debian's cross compiler, qemu, and the target's libraries beside
# the host's), idempotently. Not part of ./test: under emulation the suite takes far longer.
# JOBS=N sets the build's and the test run's parallelism (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  arm64) triplet=aarch64-linux-gnu ;;
  *) echo "usage: $0 arm64" >&2; exit 2 ;;
esac
jobs=${JOBS:-$(nproc)}
build_dir=build-$arch

# Tests that are not built for the other CPU, and why.
not_run=(
  "desktop_tests: open an SDL2 window with OpenGL ES under Xvfb; the cross build has no desktop frontend"
  "jni_tests: start a Java VM (the JDK's libjvm) in the test process; no arm64 JDK is installed"
)

install_missing() {
  local host_packages=(cmake ninja-build pkg-config nlohmann-json3-dev libglm-dev
                       "g++-$triplet" qemu-user)
  local target_packages=(libc6 libstdc++6 libbullet-dev libtinygltf-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev
                         libgtest-dev libgmock-dev libcpp-httplib-dev)
  command -v npm >/dev/null 2>&1 || host_packages+=(npm)
  local wanted=("${host_packages[@]}") missing=() p status
  for p in "${target_packages[@]}"; do wanted+=("$p:$arch"); done
  for p in "${wanted[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
  done
  local add_arch=0
  dpkg --print-foreign-architectures | grep -qx "$arch" || add_arch=1
  [[ ${#missing[@]} -eq 0 && $add_arch -eq 0 ]] && return 0

  if [[ $(id -u) -ne 0 ]]; then
    echo "Missing packages. Run:" >&2
    [[ $add_arch -eq 1 ]] && echo "  sudo dpkg --add-architecture $arch" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  [[ $add_arch -eq 1 ]] && dpkg --add-architecture "$arch"
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
}

install_missing

echo "== build for $arch ($triplet) in $build_dir"
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$triplet.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLANESPLIT_DESKTOP=OFF -DLANESPLIT_BENCH=OFF -DLANESPLIT_WERROR=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_JNI=ON >/dev/null
nice -n 10 cmake --build "$build_dir" -j"$jobs"

echo "== tests for $arch under qemu"
status=0
(cd "$build_dir" && nice -n 10 ctest --output-on-failure -j"$jobs") || status=1
echo "Not run on $arch:"
for t in "${not_run[@]}"; do echo "  $t"; done
exit $status
