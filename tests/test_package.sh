#!/usr/bin/env bash
# Builds the Debian package with CPack from a configured build folder, unpacks
# it and checks it as an installation would find it: the file list, the
# dependencies, the unpacked program's --version and bad-option answers with
# no display, the desktop entry, the AppStream data, the version every file
# names, and lintian (any error fails; warnings are shown).
#   test_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing: run scripts/install-deps.sh --tests" >&2
    exit 1
  }
done

# Up to date even when only this test is asked for; a no-op after a full build.
cmake --build "$build" --target vantreel vantreel_install_files >/dev/null
(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || {
  cat "$work/cpack.log" >&2
  exit 1
}
deb=$work/out/vantreel_${version}_$(dpkg --print-architecture).deb
if [[ ! -f $deb ]]; then
  echo "FAIL: no $(basename "$deb"); CPack wrote: $(ls "$work/out")" >&2
  exit 1
fi
echo "Built $(basename "$deb") ($(du -h "$deb" | cut -f1))"

dpkg-deb -x "$deb" "$work/root"
icons=()
for size in 16 22 24 32 48 64 128 256; do
  icons+=("usr/share/icons/hicolor/${size}x${size}/apps/org.vantreel.Vantreel.png")
done
expected=$(printf '%s\n' usr/bin/vantreel \
  usr/share/applications/org.vantreel.Vantreel.desktop \
  usr/share/doc/vantreel/changelog.gz \
  usr/share/doc/vantreel/copyright \
  "${icons[@]}" \
  usr/share/icons/hicolor/scalable/apps/org.vantreel.Vantreel.svg \
  usr/share/man/man1/vantreel.1.gz \
  usr/share/metainfo/org.vantreel.Vantreel.metainfo.xml | sort)
actual=$(cd "$work/root" && find . -not -type d | sed 's|^\./||' | sort)
if [[ $actual != "$expected" ]]; then
  fail "the package's files differ from the expected list (< expected, > in the package):"
  diff <(echo "$expected") <(echo "$actual") >&2 || true
fi

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for package in libc6 libqt6webenginewidgets6 libqt6widgets6 libespeak-ng1 libasound2 libqt6svg6 libqt6sql6-sqlite; do
  named="(^|, )$package( |,|$)"
  [[ $depends =~ $named ]] || fail "Depends lacks $package"
done

# The voice opens its libraries on the first phrase: starting the program
# must not load them (nor the sixteen libraries they bring).
needed=$(readelf -d "$work/root/usr/bin/vantreel" | grep NEEDED || true)
for library in libespeak-ng libasound; do
  [[ $needed != *"$library"* ]] || fail "vantreel is linked to $library: it loads at every start"
done

# No display, no platform: --version and a bad option must not need one.
program=$work/root/usr/bin/vantreel
run_bare() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@"; }
status=0
answer=$(run_bare --version 2>"$work/version.err") || status=$?
[[ $status -eq 0 && $answer == "Vantreel $version" ]] \
  || fail "vantreel --version said '$answer' with status $status: $(cat "$work/version.err")"
status=0
run_bare --no-such-option >"$work/bad.out" 2>"$work/bad.err" || status=$?
[[ $status -eq 2 ]] || fail "an unknown option gave status $status, not 2"
grep -q "no-such-option" "$work/bad.err" || fail "an unknown option is not named on standard error"

desktop-file-validate "$work/root/usr/share/applications/org.vantreel.Vantreel.desktop" \
  || fail "desktop-file-validate"
appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.vantreel.Vantreel.metainfo.xml" \
  || fail "appstreamcli validate"

# A new version needs its entry in the Debian changelog and the AppStream releases.
zcat "$work/root/usr/share/doc/vantreel/changelog.gz" | head -n 1 | grep -qF "vantreel ($version)" \
  || fail "the Debian changelog's newest entry is not $version"
grep -qF "<release version=\"$version\"" "$work/root/usr/share/metainfo/org.vantreel.Vantreel.metainfo.xml" \
  || fail "the AppStream releases lack $version"
zcat "$work/root/usr/share/man/man1/vantreel.1.gz" | head -n 1 | grep -qF "Vantreel $version" \
  || fail "the manual page does not name $version"

# lintian warns that it runs as root (as CI does); that line is not about the package.
status=0
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || status=$?
grep -v "root privileges" "$work/lintian.log" || true
[[ $status -eq 0 ]] || fail "lintian reports errors (status $status)"

if ((failures > 0)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The package passed every check."
