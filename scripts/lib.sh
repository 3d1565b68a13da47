# Shared by the scripts (test, run, release, pictures, checks): installs what is missing, builds,
# sets up Wine, prints pages to PDF.
# Sourced, not run. Expects to be called from the repository's top folder.

set -euo pipefail

KESTRANE_PACKAGES=(cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev googletest
  libbenchmark-dev nlohmann-json3-dev g++-mingw-w64-i686 wine wine32:i386 wine64 xvfb x11-utils
  x11-apps xdotool imagemagick chromium poppler-utils zip unzip)

log() { printf '== %s\n' "$*"; }

# The program's version for people ("1.1"), from the one place that holds it.
kestrane_version() {
  local major minor
  major=$(sed -n 's/^#define KESTRANE_VERSION_MAJOR \([0-9]*\)$/\1/p' src/app/maker.h)
  minor=$(sed -n 's/^#define KESTRANE_VERSION_MINOR \([0-9]*\)$/\1/p' src/app/maker.h)
  echo "$major.$minor"
}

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

# install_standin BUILD: our stand-in from the Windows build folder BUILD becomes the prefix's
# powershell.exe, in place of Wine's stub that prints nothing.
install_standin() {
  mkdir -p "$WINE_POWERSHELL_DIR"
  cp "$1/standin_powershell.exe" "$WINE_POWERSHELL_DIR/powershell.exe"
}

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

# print_to_pdf PAGE PDF: prints a local HTML page to PDF with headless Chromium, with a fresh
# profile and nothing that reaches out to the network. Chromium's own output goes to PDF.log.
# Fails unless a PDF came out.
print_to_pdf() {
  local page=$1 pdf=$2 profile printed=0
  profile=$(mktemp -d)
  if timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$profile" --print-to-pdf="$pdf" --no-pdf-header-footer \
    "file://$(realpath "$page")" >"$pdf.log" 2>&1 && [ -s "$pdf" ]; then
    printed=1
  fi
  rm -rf "$profile"
  [ $printed = 1 ]
}
