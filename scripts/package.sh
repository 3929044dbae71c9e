#!/usr/bin/env bash
# Builds the package that users download: for the 32-bit build (the one we ship) and the 64-bit build,
# a folder holding Setup.exe, Corvane.exe, Corvane.hlp, Sound.wav and readme.txt, with the programs
# stripped, a zip of each folder and a SHA-256 list of everything, all in dist/:
#
#   dist/Corvane-1.2-win32/   dist/Corvane-1.2-win32.zip
#   dist/Corvane-1.2-win64/   dist/Corvane-1.2-win64.zip
#   dist/SHA256SUMS
#
# Installs what is missing first (scripts/install-deps.sh), then configures and builds the win32 and
# win64 presets (only the two programs) in build/<preset>, or under $CORVANE_BUILD_ROOT when that is set.
# The output goes to dist/, or to $CORVANE_DIST when that is set (the tests package into a folder of their
# own). Files get the last commit's time, so a package of the same sources is the same, byte for byte.
# Ends with the size of each folder and each program.
set -euo pipefail

cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.."
root=$PWD
build_root=${CORVANE_BUILD_ROOT:-$root/build}
version=$(sed -nE 's/^project\(Corvane VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
dist=${CORVANE_DIST:-$root/dist}
stamp=$(git log -1 --format=%ct 2>/dev/null || date +%s)

bash scripts/install-deps.sh

rm -rf "$dist"
mkdir -p "$dist"
declare -A strip_tool=([win32]=i686-w64-mingw32-strip [win64]=x86_64-w64-mingw32-strip)

for preset in win32 win64; do
    dir=$build_root/$preset
    echo "package: building $preset in $dir"
    cmake --preset "$preset" -B "$dir" >/dev/null
    cmake --build "$dir" --target Corvane Setup
    out=$dist/Corvane-$version-$preset
    mkdir -p "$out"
    "${strip_tool[$preset]}" --strip-all -o "$out/Setup.exe" "$dir/setup/Setup.exe"
    "${strip_tool[$preset]}" --strip-all -o "$out/Corvane.exe" "$dir/mainwindow/Corvane.exe"
    cp resources/Corvane.hlp resources/Sound.wav resources/readme.txt "$out/"
    find "$out" -exec touch -h -d "@$stamp" {} +
    # Names in a fixed order and -X (no owners, no extra times): the same files give the same zip.
    (cd "$dist" && find "${out##*/}" | LC_ALL=C sort | zip -q -X -@ "${out##*/}.zip")
done

(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | LC_ALL=C sort | xargs sha256sum >SHA256SUMS)

echo
echo "package: $dist"
for preset in win32 win64; do
    out=$dist/Corvane-$version-$preset
    printf '  %-22s folder %8d bytes, zip %8d bytes; Setup.exe %8d, Corvane.exe %8d\n' "${out##*/}" \
        "$(cat "$out"/* | wc -c)" "$(stat -c %s "$out.zip")" "$(stat -c %s "$out/Setup.exe")" \
        "$(stat -c %s "$out/Corvane.exe")"
done
