# Shared by the scripts (test, run, release, pictures, checks): installs what is missing, builds,
# sets up Wine, prints pages to PDF.
# Sourced, not run. Expects to be called from the repository's top folder.

set -euo pipefail

KESTRANE_PACKAGES=(cmake ninja-build g++ clang clang-tidy libclang-rt-14-dev googletest
  libbenchmark-dev nlohmann-json3-dev g++-mingw-w64-i686 g++-mingw-w64-x86-64 wine wine32:i386 wine64 xvfb x11-utils
  x11-apps xdotool imagemagick chromium poppler-utils zip unzip python3-pytest)

log() { printf '== %s\n' "$*"; }

# The program's version for people ("1.3"), from the one place that holds it.
kestrane_version() {
  local major minor
  major=$(sed -n 's/^#define KESTRANE_VERSION_MAJOR \([0-9]*\)$/\1/p' src/base/maker.h)
  minor=$(sed -n 's/^#define KESTRANE_VERSION_MINOR \([0-9]*\)$/\1/p' src/base/maker.h)
  echo "$major.$minor"
}

# The maker's name, from the same place.
kestrane_maker() { sed -n 's/^#define KESTRANE_MAKER "\(.*\)"$/\1/p' src/base/maker.h; }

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

# build_preset PRESET [TARGET...]: configures once, then builds the targets (default: all).
build_preset() {
  local preset=$1
  shift
  if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
  fi
  # Only warnings and errors reach the log (not CMake's words when a changed CMakeLists.txt
  # makes it configure again); pipefail keeps the build's own status.
  cmake --build --preset "$preset" ${1:+--target} "$@" |
    { grep -v -e '^\[[0-9]*/[0-9]*\] ' -e '^ninja: no work' -e '^-- ' || true; }
}

# Wine. A host that runs 32-bit code runs the program as it ships: the i686 build under Wine's
# 32-bit loader in a win32 prefix. A host that runs 64-bit user code only cannot start that
# loader ("Exec format error"), and Debian's /usr/bin/wine and wineboot always pick it when
# wine32 is installed, whatever WINEARCH says; there the same sources built for x86_64 (the
# windows64 preset) run under the 64-bit loader in a win64 prefix. Which kind of host this is
# is found by trying the 32-bit loader, not guessed; KESTRANE_WINE_ARCH=win32 or win64 forces
# one. Prefixes are private, under the build folder.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# wine_setup [NAME]: picks the loader and the prefix build/NAME (default "wine"; a win64 prefix
# gets "-win64" after the name, so the two kinds never share one) and sets:
#   KESTRANE_WINE        the loader to run Windows programs and Wine's tools with
#   WINDOWS_PRESET       the Windows build whose tests and programs run here
#   WINE_KIND            what runs, for the summaries
#   WINE_POWERSHELL_DIR  where the program looks for powershell.exe in that prefix
wine_setup() {
  local name=${1:-wine}
  if [ -z "${KESTRANE_WINE_ARCH:-}" ]; then
    if /usr/lib/wine/wine --version >/dev/null 2>&1; then
      KESTRANE_WINE_ARCH=win32
    else
      KESTRANE_WINE_ARCH=win64
      KESTRANE_WINE_REASON="this host runs no 32-bit code"
    fi
  fi
  case $KESTRANE_WINE_ARCH in
    win32)
      KESTRANE_WINE=/usr/lib/wine/wine
      WINEPREFIX=$PWD/build/$name
      WINDOWS_PRESET=windows
      WINE_KIND="i686 under 32-bit Wine"
      ;;
    win64)
      KESTRANE_WINE=/usr/lib/wine/wine64
      WINEPREFIX=$PWD/build/$name-win64
      WINDOWS_PRESET=windows64
      WINE_KIND="x86_64 under 64-bit Wine: ${KESTRANE_WINE_REASON:-forced by KESTRANE_WINE_ARCH=win64}"
      ;;
    *)
      echo "KESTRANE_WINE_ARCH is '$KESTRANE_WINE_ARCH'; it must be win32 or win64" >&2
      return 1
      ;;
  esac
  export KESTRANE_WINE_ARCH KESTRANE_WINE_REASON KESTRANE_WINE WINEPREFIX
  export WINEARCH=$KESTRANE_WINE_ARCH
  # Both kinds of program find PowerShell in system32 of their own prefix.
  WINE_POWERSHELL_DIR=$WINEPREFIX/drive_c/windows/system32/WindowsPowerShell/v1.0
}

# Wine's tools through the chosen loader (/usr/bin/winepath would pick the 32-bit one).
winepath() { "$KESTRANE_WINE" winepath "$@"; }

# Makes the prefix once. A failure names the loader and keeps Wine's own words.
ensure_wine_prefix() {
  [ -n "${KESTRANE_WINE:-}" ] || wine_setup
  [ ! -f "$WINEPREFIX/system.reg" ] || return 0
  log "creating the Wine prefix $WINEPREFIX ($KESTRANE_WINE_ARCH, once)"
  mkdir -p "$WINEPREFIX"
  local out=$WINEPREFIX.wineboot.log
  if ! "$KESTRANE_WINE" wineboot -i >"$out" 2>&1 || ! wineserver -w >>"$out" 2>&1 ||
    [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "could not create the Wine prefix $WINEPREFIX with '$KESTRANE_WINE wineboot -i'." \
      "Wine said:" >&2
    sed 's/^/    /' "$out" >&2
    # A half-made prefix would be taken for a whole one next time.
    rm -rf "$WINEPREFIX"
    return 1
  fi
}

# install_standin BUILD: our stand-in from the Windows build folder BUILD becomes the prefix's
# powershell.exe, in place of Wine's stub that prints nothing.
install_standin() {
  mkdir -p "$WINE_POWERSHELL_DIR"
  cp "$1/standin_powershell.exe" "$WINE_POWERSHELL_DIR/powershell.exe"
}

# PowerShell and Pester for the collector script's tests, from NuGet into build/tools, once
# (a pwsh on PATH serves too). Sets KESTRANE_PWSH (the program) and KESTRANE_PESTER (the
# module's manifest). A failed install names the step and keeps dotnet's own words.
KESTRANE_PWSH_VERSION=7.6.9
KESTRANE_PESTER_VERSION=5.7.1
ensure_powershell() {
  local tools=$PWD/build/tools
  mkdir -p "$tools"
  if [ -x "$tools/pwsh/pwsh" ]; then
    KESTRANE_PWSH=$tools/pwsh/pwsh
  elif command -v pwsh >/dev/null; then
    KESTRANE_PWSH=$(command -v pwsh)
  elif ! command -v dotnet >/dev/null; then
    echo "the collector script's tests run it in PowerShell, and this machine has neither" \
      "dotnet nor pwsh: install the .NET SDK (dotnet, which fetches PowerShell and Pester" \
      "from NuGet) or PowerShell 7 (pwsh)" >&2
    return 1
  else
    log "installing PowerShell $KESTRANE_PWSH_VERSION from NuGet into $tools/pwsh (once)"
    if ! dotnet tool install --tool-path "$tools/pwsh" PowerShell \
      --version "$KESTRANE_PWSH_VERSION" >"$tools/pwsh-install.log" 2>&1; then
      echo "could not install PowerShell with 'dotnet tool install --tool-path $tools/pwsh" \
        "PowerShell --version $KESTRANE_PWSH_VERSION'. dotnet said:" >&2
      sed 's/^/    /' "$tools/pwsh-install.log" >&2
      return 1
    fi
    KESTRANE_PWSH=$tools/pwsh/pwsh
  fi
  KESTRANE_PESTER=$tools/nuget/pester/$KESTRANE_PESTER_VERSION/tools/Pester.psd1
  [ ! -f "$KESTRANE_PESTER" ] || return 0
  if ! command -v dotnet >/dev/null; then
    echo "the collector script's tests need Pester $KESTRANE_PESTER_VERSION, fetched from NuGet" \
      "by dotnet, and this machine has no dotnet: install the .NET SDK" >&2
    return 1
  fi
  log "fetching Pester $KESTRANE_PESTER_VERSION from NuGet into $tools/nuget (once)"
  # NuGet fetches packages for projects only; this one exists for the download.
  local project=$tools/pester-download major
  major=$(dotnet --version | cut -d. -f1)
  mkdir -p "$project"
  cat >"$project/download.csproj" <<EOF
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>net$major.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageDownload Include="Pester" Version="[$KESTRANE_PESTER_VERSION]" /></ItemGroup>
</Project>
EOF
  if ! dotnet restore "$project/download.csproj" --packages "$tools/nuget" \
    >"$tools/pester-install.log" 2>&1 || [ ! -f "$KESTRANE_PESTER" ]; then
    echo "could not fetch Pester $KESTRANE_PESTER_VERSION with 'dotnet restore" \
      "$project/download.csproj --packages $tools/nuget'. dotnet said:" >&2
    sed 's/^/    /' "$tools/pester-install.log" >&2
    return 1
  fi
}

# on_exit COMMAND: runs COMMAND when the script exits, before the ones registered earlier (the
# last thing set up is the first taken down). $KESTRANE_EXIT_CODE holds the status it exits with.
KESTRANE_EXIT_HOOKS=()
on_exit() {
  KESTRANE_EXIT_HOOKS=("$1" "${KESTRANE_EXIT_HOOKS[@]}")
  trap 'KESTRANE_EXIT_CODE=$?
    for hook in "${KESTRANE_EXIT_HOOKS[@]}"; do eval "$hook"; done' EXIT
}

# An X display of our own for the tests that open windows; stopped by its pid when the calling
# script exits.
start_xvfb() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    on_exit 'kill "$XVFB_PID" 2>/dev/null || true'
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
