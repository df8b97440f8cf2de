# shellcheck shell=bash disable=SC2154,SC2034
# (root, logs and tool come from the caller; fetched_version goes back to it.)
# Shell functions shared by the scripts that build libraries from Debian's
# source packages (scripts/windows-deps, scripts/web-deps). Source this file
# after setting:
#   root  the project's folder;
#   logs  the folder that keeps each step's output;
#   tool  the calling script's name, for its messages.
# Downloads come from Debian's archive only (apt-get).

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
package_version() { dpkg-query -W -f='${Version}' "$1"; }

# up_to_date STAMP KEY: whether the part behind STAMP (a file) was built with KEY.
up_to_date() { [ -f "$1" ] && [ "$(cat "$1")" = "$2" ]; }

# run LOG COMMAND...: runs COMMAND with its output in $logs/LOG, shown on failure.
run() {
  local log="$logs/$1"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$tool: failed: $* (whole output in ${log#"$root"/})" >&2
    exit 1
  fi
}

# apt-get source needs the archive's source indexes: deb-src entries for the
# same archives as the machine's deb entries.
add_source_indexes() {
  local sources=/etc/apt/sources.list.d/debian.sources
  if [ -f "$sources" ] && grep -q '^Types: deb$' "$sources"; then
    echo "Adding deb-src entries for the archives of $sources"
    sed -e 's/^Types: deb$/Types: deb-src/' "$sources" |
      $sudo tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  elif grep -qs '^deb ' /etc/apt/sources.list; then
    echo "Adding deb-src entries for the archives of /etc/apt/sources.list"
    sed -n -e 's/^deb /deb-src /p' /etc/apt/sources.list |
      $sudo tee /etc/apt/sources.list.d/debian-src.list >/dev/null
  else
    echo "$tool: no Debian archive found in /etc/apt to fetch sources from" >&2
    exit 1
  fi
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# fetch_source PACKAGE VERSION WORK: downloads PACKAGE's source package at
# VERSION into WORK/PACKAGE-download and unpacks it (Debian's patches
# applied) into WORK/PACKAGE-source. When the archive no longer serves
# VERSION, the newest revision it serves is taken instead, and named. Sets
# fetched_version to the revision taken.
fetch_source() {
  local package="$1" pinned="$2" work="$3"
  local served candidates version download="$work/$package-download"
  served="$(apt-cache showsrc "$package" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV)" || true
  if [ -z "$served" ]; then
    add_source_indexes
    served="$(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -rV)"
  fi
  if [ -z "$served" ]; then
    echo "$tool: the Debian archive lists no source of $package" >&2
    exit 1
  fi
  candidates="$(printf '%s\n' "$pinned" "$served" | awk '!seen[$0]++')"
  for version in $candidates; do
    rm -rf "$download"
    mkdir -p "$download"
    if (cd "$download" && apt-get source -qq --download-only "$package=$version") \
      >"$logs/$package-download-$version.log" 2>&1; then
      if [ "$version" != "$pinned" ]; then
        echo "$package $pinned is not served; taking $version instead" >&2
      fi
      rm -rf "$work/$package-source"
      # The .dsc's name drops the epoch ("1:").
      run "$package-unpack.log" dpkg-source -x "$download/${package}_${version#*:}.dsc" \
        "$work/$package-source"
      fetched_version="$version"
      return
    fi
    echo "$package $version: download failed (${logs#"$root"/}/$package-download-$version.log)" >&2
  done
  echo "$tool: no revision of $package's source could be downloaded" \
    "(tried: $(paste -sd ' ' <<<"$candidates"))" >&2
  exit 1
}
