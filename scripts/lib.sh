# Shared by scripts/run and scripts/test: Debian packages, ccache and the CMake configure step.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# fonts-noto-cjk draws the Japanese, Korean and Chinese interfaces and those languages' names in
# the language picker, which the default fonts leave as empty boxes; qt6-translations-l10n holds
# the translations of Qt's own texts (the file dialog's).
PACKAGES=(
    build-essential cmake ninja-build ccache lld pkg-config git
    qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
    qt6-multimedia-dev qt6-positioning-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
    qt6-qpa-plugins qt6-image-formats-plugins libqt6svg6
    qml6-module-qtqml qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-templates
    qml6-module-qtmultimedia qml6-module-qtquick-shapes qml6-module-qtquick-dialogs qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-platform
    # qtkeychain loads libsecret at run time: without it no Secret Service is ever reached.
    qcoro-qt6-dev qtkeychain-qt6-dev libsecret-1-0
    libudev-dev libsqlite3-dev libturbojpeg0-dev libjpeg62-turbo-dev libheif-dev libarchive-dev libssl-dev libicu-dev zlib1g-dev
    libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev ffmpeg libvips-tools
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    libgl-dev libxcb1-dev dbus xvfb xauth fonts-dejavu-core fonts-noto-cjk qt6-translations-l10n
    libgeonames-dev libgeonames-common libglib2.0-dev tzdata sqlite3
    bc curl
)

install_missing_packages() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

setup_ccache() {
    export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
    export CCACHE_BASEDIR="$ROOT"
    # Hits across checkouts in other folders (CI's fresh clone): leave the working folder out of
    # the hash; it only shows up in debug info.
    export CCACHE_NOHASHDIR=1
    # Each target's precompiled header is included with -include, as ccache needs it; the header
    # is hashed by its contents, and a freshly written one is as good as an old one.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
    mkdir -p "$CCACHE_DIR"
}

# configure BUILD_DIR extra-cmake-args...: CMake's configure step, when the folder is new or was
# configured otherwise (other arguments, another CMake or compiler). Otherwise it is left out: the
# build itself configures again when a CMakeLists.txt or a globbed folder changed, and a start with
# nothing to build takes no configure step.
configure() {
    local dir="$1"; shift
    local stamp="$dir/korvel-configure.stamp" wanted
    wanted="$(printf '%s\n' "$ROOT" "$(cmake --version | head -n1)" "CC=${CC:-}" "CXX=${CXX:-}" "$@")"
    if [ -f "$dir/build.ninja" ] && [ -f "$dir/CMakeCache.txt" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ]; then
        return 0
    fi
    rm -f "$stamp"
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    printf '%s\n' "$wanted" >"$stamp"
}

# The optimised build: what scripts/run starts and users run, and what scripts/test runs the whole
# suite on as well. One configuration for both, so they share the folder and ccache's entries.
# Line tables (-g1) are enough for backtraces and cost far less to compile and link than full
# debug information.
RELEASE_BUILD="$ROOT/build/run"
configure_release() {
    configure "$RELEASE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
        -DKORVEL_SANITIZE=OFF -DKORVEL_WERROR=ON -DKORVEL_BUILD_TESTS=ON -DKORVEL_BUILD_BENCH=ON
}

# The test build: no optimisation, AddressSanitizer and UndefinedBehaviorSanitizer. The benchmarks
# run on the optimised build only, so they are not built here.
SANITIZED_BUILD="$ROOT/build/test"
configure_sanitized() {
    configure "$SANITIZED_BUILD" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g1" \
        -DKORVEL_SANITIZE=ON -DKORVEL_WERROR=ON -DKORVEL_BUILD_TESTS=ON -DKORVEL_BUILD_BENCH=OFF
}

# KORVEL_JOBS caps the build and test parallelism (several checkouts building on one machine).
jobs() { echo "${KORVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}"; }
