#!/usr/bin/env bash
# Fetches Debian's source package of Dear ImGui into .deps/imgui: the plug-ins' private copy is
# compiled from it with one section per function (cmake/Dependencies.cmake), and the Windows
# cross build, which cannot link Debian's Linux archive, compiles its programs' copy from it too. Uses a private deb-src list (mirroring the
# configured Debian archive) and a private apt state folder, so /etc/apt is left alone.
# A no-op once the sources are there.
set -euo pipefail
cd "$(dirname "$0")/.."

deps=$PWD/.deps
target=$deps/imgui
[[ -f $target/imgui.h ]] && exit 0

apt_dir=$deps/apt
mkdir -p "$apt_dir"/{lists/partial,archives/partial,etc/sources.list.d,etc/preferences.d}
: >"$apt_dir/status"

# The deb-src twin of every Debian archive the system's apt already uses.
sources=$apt_dir/etc/sources.list
: >"$sources"
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
  [[ -f $file ]] || continue
  case $file in
  *.sources)
    awk '/^URIs:/ {uri=$2} /^Suites:/ {$1=""; suites=$0}
         /^Components:/ {$1=""; comps=$0}
         /^$/ {if (uri ~ /debian/) print uri "|" suites "|" comps; uri=""}
         END {if (uri ~ /debian/) print uri "|" suites "|" comps}' "$file" |
      while IFS='|' read -r uri suites comps; do
        for suite in $suites; do echo "deb-src $uri $suite $comps" >>"$sources"; done
      done
    ;;
  *)
    sed -n 's/^deb \(\[[^]]*\] \)\?\(\S*debian\S*\) /deb-src \2 /p' "$file" >>"$sources"
    ;;
  esac
done
[[ -s $sources ]] || { echo "no Debian archive configured in /etc/apt" >&2; exit 1; }

apt_options=(
  -o "Dir::Etc::SourceList=$sources"
  -o "Dir::Etc::SourceParts=$apt_dir/etc/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/etc/preferences"
  -o "Dir::Etc::PreferencesParts=$apt_dir/etc/preferences.d"
  -o "Dir::State=$apt_dir"
  -o "Dir::State::status=$apt_dir/status"
  -o "Dir::Cache=$apt_dir"
  -o "APT::Sandbox::User=root"
)
apt-get "${apt_options[@]}" update -qq
work=$deps/imgui-source
rm -rf "$work"
mkdir -p "$work"
(cd "$work" && apt-get "${apt_options[@]}" source -qq imgui)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'imgui-*' | head -n1)
[[ -f $source_dir/imgui.h ]] || { echo "unpacked imgui source has no imgui.h" >&2; exit 1; }
rm -rf "$target"
mv "$source_dir" "$target"
rm -rf "$work"
echo "Dear ImGui source: $target"
