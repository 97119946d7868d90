#!/bin/bash
# Velt's one entry point.
#   ./build.sh deps    install what a fresh Debian 12 machine lacks (as root)
#   ./build.sh build   configure and build both presets (native and win64)
#   ./build.sh test    deps + build + run every test natively and under Wine
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(cmake ninja-build g++ libgtest-dev libgmock-dev libbenchmark-dev
    mingw-w64 mingw-w64-tools wine wine64 xvfb x11-utils fonts-wine liblzo2-dev locales)

deps() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get -o DPkg::Lock::Timeout=120 update -q
        apt-get -o DPkg::Lock::Timeout=120 install -y -q --no-install-recommends "${missing[@]}"
    fi
    # Wine maps file names and the ANSI code page through the Unix locale: without ru_RU.UTF-8
    # Cyrillic file names fail and the tests would not see code page 1251.
    if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
        localedef -i ru_RU -f UTF-8 ru_RU.UTF-8
    fi
}

build() {
    for preset in native win64; do
        cmake --preset "$preset" >/dev/null
        cmake --build --preset "$preset"
    done
}

run_tests() {
    local status=0
    echo "== native tests (ASan + UBSan)"
    ctest --preset native || status=1
    echo "== win64 tests (Wine)"
    local prefix=$PWD/build/win64/wineprefix
    tools/wine-env.sh start "$prefix"
    ctest --preset win64 || status=1
    tools/wine-env.sh stop "$prefix"
    return $status
}

case ${1:-test} in
deps) deps ;;
build) build ;;
test)
    deps
    build
    run_tests
    ;;
*)
    echo "usage: $0 [deps|build|test]" >&2
    exit 2
    ;;
esac
