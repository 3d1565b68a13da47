# Shared by scripts/test and scripts/run: installs what is missing, builds, and sets up Wine.
# Sourced, not run. Expects to be called from the repository's top folder.

set -euo pipefail

KESTRANE_PACKAGES=(cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev googletest
  libbenchmark-dev nlohmann-json3-dev g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb x11-utils
  x11-apps xdotool imagemagick chromium poppler-utils)

log() { printf '== %s\n' "$*"; }

# Installs the Debian packages that are missing; silent when everything is there.
ensure_packages() {
  local missing=() pkg
  for pkg in "${KESTRANE_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
  done
  # Node.js may come from elsewhere than Debian (its own package then carries npm).
  command -v npm >/dev/null || missing+=(nodejs npm)
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

build_preset() {
  local preset=$1
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  # Only warnings and errors reach the log; pipefail keeps the build's own status.
  cmake --build --preset "$preset" | { grep -v -e '^\[[0-9]*/[0-9]*\] ' -e '^ninja: no work' || true; }
}

# A private 32-bit Wine prefix under the build folder, made once.
export WINEPREFIX="$PWD/build/wine"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

ensure_wine_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    log "creating the Wine prefix (once)"
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
  fi
}

# The folder in the prefix where powershellPath finds PowerShell on 32-bit Windows.
WINE_POWERSHELL_DIR="$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0"

# An X display of our own for the tests that open windows; stopped by its pid when the calling
# script exits.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    trap 'kill "$XVFB_PID" 2>/dev/null' EXIT
    export DISPLAY=":$n"
    # Wait for the server to accept clients.
    for _ in $(seq 50); do
      xdpyinfo -display "$DISPLAY" >/dev/null 2>&1 && return 0
      sleep 0.1
    done
    return 1
  done
  return 1
}
