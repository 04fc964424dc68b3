#!/usr/bin/env bash
# apt_repo_test.sh RELEASE_DIR GNUPGHOME [SUITE...]
# The release's apt repository as a user meets it, in pristine Debian roots (bookworm and trixie
# by default; mmdebstrap minbase, made once and cached outside the checkout like
# scripts/debian13-root's): adds the repository from a local folder with the release's keyring
# and zelvar.sources, installs zelvar, publishes a higher version (the package repackaged, signed
# with the release's key from GNUPGHOME) and upgrades to it with apt-get upgrade, then checks
# that apt refuses the repository signed by another key, and one whose InRelease was altered.
# Needs root; Debian's own packages come from the archive this machine's apt uses.
set -euo pipefail
release=$(realpath "$1")
gnupg=$(realpath "$2")
shift 2
[ $# -gt 0 ] || set -- bookworm trixie
here=$(cd "$(dirname "$0")" && pwd)
checkout=$(cd "$here/../.." && pwd)
# Bumped when the way the roots are made changes.
recipe=1

fail() { printf 'FAIL %s\n' "$*" >&2; exit 1; }
ok() { printf 'ok   %s\n' "$*"; }
[ "$(id -u)" -eq 0 ] || fail "needs root (mmdebstrap, chroot)"
for f in zelvar.sources zelvar-archive-keyring.gpg apt/dists; do
  [ -e "$release/$f" ] || fail "the release has no $f"
done
version=$(basename "$release")

mirror=${ZELVAR_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(ORIGIN)|$(LABEL)|$(SITE)' 2>/dev/null |
  awk -F'|' '$1 == "Debian" && $2 == "Debian" {print $3; exit}')}
[ -n "$mirror" ] || fail "apt names no Debian archive here; set ZELVAR_DEBIAN_MIRROR"
apt_proxy=()
while IFS= read -r line; do
  [ -n "$line" ] && apt_proxy+=("$line")
done < <(apt-config dump 2>/dev/null | grep -iE '^Acquire::(https?|ftp)::Proxy' || true)
cache=${ZELVAR_ROOT_CACHE:-${XDG_CACHE_HOME:-/var/cache}/zelvar}
mkdir -p "$cache"

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The root of SUITE, as mmdebstrap makes it, with its package lists; made once.
pristine_root() {
  local suite=$1 key root aptopts=() line
  key=$(printf '%s\n' "$suite" "$recipe" "$mirror" "${apt_proxy[@]}" | sha256sum | cut -c1-16)
  root=$cache/pristine-$suite-$key
  if [ ! -d "$root" ]; then
    for line in "${apt_proxy[@]}"; do aptopts+=(--aptopt="$line"); done
    echo "making the pristine $suite root in $root" >&2
    (
      flock 9
      [ -d "$root" ] && exit 0
      rm -rf "$root.new"
      mmdebstrap --quiet --variant=minbase --skip=cleanup/apt/lists "${aptopts[@]}" \
        "$suite" "$root.new" "deb $mirror $suite main" >"$root.log" 2>&1 || { tail -n 20 "$root.log" >&2; exit 1; }
      mv "$root.new" "$root"
    ) 9>"$cache/pristine-$suite.lock" || fail "could not make the $suite root"
  fi
  printf '%s\n' "$root"
}

# in_root ROOT UPPER REPO COMMAND: COMMAND (sh) as root in ROOT seen through an overlay whose
# changes stay in UPPER, with REPO at /srv/zelvar-apt and the release at /release (read only),
# apt's downloads cached outside the root. Its mounts and processes end with it.
in_root() {
  local root=$1 upper=$2 repo=$3 command=$4 merged=$tmp/merged archives
  archives=$cache/apt-archives-$(basename "$1")
  mkdir -p "$upper/data" "$upper/work" "$merged" "$archives/partial"
  unshare --mount --pid --fork --kill-child --propagation private -- /bin/bash -euc '
    root=$1 upper=$2 merged=$3 repo=$4 release=$5 archives=$6
    shift 6
    mount -t overlay overlay -o "lowerdir=$root,upperdir=$upper/data,workdir=$upper/work" "$merged"
    mount -t proc proc "$merged/proc"
    mount --rbind /dev "$merged/dev"
    mount --make-rslave "$merged/dev"
    mkdir -p "$merged/srv/zelvar-apt" "$merged/release"
    mount --bind -o ro "$repo" "$merged/srv/zelvar-apt"
    mount --bind -o ro "$release" "$merged/release"
    mount --bind "$archives" "$merged/var/cache/apt/archives"
    cp -L /etc/resolv.conf "$merged/etc/resolv.conf"
    chroot "$merged" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
      /bin/sh -ec "$@"
  ' in_root "$root" "$upper" "$merged" "$repo" "$release" "$archives" "$command"
}

# new_upper DIR: the changes of a new machine, which has only apt's proxy settings.
new_upper() {
  mkdir -p "$1/data"
  if [ ${#apt_proxy[@]} -gt 0 ]; then
    mkdir -p "$1/data/etc/apt/apt.conf.d"
    printf '%s\n' "${apt_proxy[@]}" >"$1/data/etc/apt/apt.conf.d/80proxy"
  fi
}

installed_version='dpkg-query -W -f "\${Version}" zelvar'
# What a user types (docs/releasing.md), with the published address replaced by the folder.
add_repository='
  install -D -m 0644 /release/zelvar-archive-keyring.gpg /etc/apt/keyrings/zelvar-archive-keyring.gpg
  sed -e "s/^Suites: .*/Suites: $(. /etc/os-release && echo "$VERSION_CODENAME")/" \
    -e "s|^URIs: .*|URIs: file:/srv/zelvar-apt|" /release/zelvar.sources >/etc/apt/sources.list.d/zelvar.sources
'

for suite in "$@"; do
  case "$suite" in bookworm) tag=deb12 ;; trixie) tag=deb13 ;; *) fail "unknown suite $suite" ;; esac
  t0=$SECONDS
  root=$(pristine_root "$suite")
  upper=$tmp/$suite-upper repo=$tmp/$suite-repo
  rm -rf "$upper" "$repo"
  cp -r "$release/apt" "$repo"
  new_upper "$upper"

  log=$tmp/$suite-install.log
  in_root "$root" "$upper" "$repo" "$add_repository"'
    apt-get update -q
    apt-get install -y -q zelvar
    test -x /usr/bin/zelvar
    '"$installed_version"' >/installed-version' >"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "$suite: apt-get install zelvar"; }
  got=$(cat "$upper/data/installed-version")
  [ "$got" = "$version+$tag" ] || fail "$suite: installed $got, expected $version+$tag"
  ok "$suite: apt-get install zelvar from the signed repository installs $got"

  # A later release, published with the same key: the package repackaged under a higher version.
  IFS=. read -r major minor patch <<<"$version"
  next=$major.$minor.$((patch + 1))+$tag
  rm -rf "$tmp/pkg"
  dpkg-deb -R "$release/zelvar_${version}+${tag}_amd64.deb" "$tmp/pkg"
  sed -i "s/^Version: .*/Version: $next/" "$tmp/pkg/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$tmp/pkg" "$tmp/zelvar_${next}_amd64.deb" >/dev/null
  SOURCE_DATE_EPOCH=$(date +%s) ZELVAR_APT_GNUPGHOME=$gnupg \
    "$checkout/scripts/apt-repository" "$repo" "$suite:$tmp/zelvar_${next}_amd64.deb"
  log=$tmp/$suite-upgrade.log
  in_root "$root" "$upper" "$repo" '
    apt-get update -q
    apt-get upgrade -y -q
    '"$installed_version"' >/installed-version' >"$log" 2>&1 || { tail -n 30 "$log" >&2; fail "$suite: apt-get upgrade"; }
  got=$(cat "$upper/data/installed-version")
  [ "$got" = "$next" ] || fail "$suite: apt-get upgrade left $got, expected $next"
  ok "$suite: apt-get upgrade installs $got once it is published"

  # A repository signed by another key, and one whose signed Release was altered, offering a
  # still higher version. Where apt knows the repository it warns and keeps the lists it has, so
  # the version is not offered; on a machine that never read it, apt-get update fails.
  third=$major.$minor.$((patch + 2))+$tag
  sed -i "s/^Version: .*/Version: $third/" "$tmp/pkg/DEBIAN/control"
  dpkg-deb --root-owner-group -b "$tmp/pkg" "$tmp/zelvar_${third}_amd64.deb" >/dev/null
  other=$tmp/other-gnupg
  if [ ! -d "$other" ]; then
    mkdir -m 0700 "$other"
    gpg --homedir "$other" --batch --quiet --passphrase '' --quick-gen-key "Not Zelvar <nobody@invalid>" ed25519 sign never
  fi
  for case in "another key" "an altered InRelease"; do
    bad=$tmp/$suite-bad
    rm -rf "$bad"
    cp -r "$repo" "$bad"
    if [ "$case" = "another key" ]; then
      ZELVAR_APT_GNUPGHOME=$other "$checkout/scripts/apt-repository" "$bad" "$suite:$tmp/zelvar_${third}_amd64.deb"
    else
      ZELVAR_APT_GNUPGHOME=$gnupg "$checkout/scripts/apt-repository" "$bad" "$suite:$tmp/zelvar_${third}_amd64.deb"
      sed -i "s/^Description: .*/Description: Zelvar, altered/" "$bad/dists/$suite/InRelease"
      rm "$bad/dists/$suite/Release" "$bad/dists/$suite/Release.gpg"
    fi
    log=$tmp/$suite-refused.log
    in_root "$root" "$upper" "$bad" '
      apt-get update -q || true
      apt-get upgrade -y -q
      '"$installed_version"' >/installed-version' >"$log" 2>&1 || { cat "$log" >&2; fail "$suite: apt-get upgrade with $case"; }
    sign_error=$(grep -oE 'NO_PUBKEY|BADSIG|Missing key|[Bb]ad signature|verification failed|not signed' "$log" | head -n 1 || true)
    [ -n "$sign_error" ] || { cat "$log" >&2; fail "$suite: apt-get update reported nothing of the signature made with $case"; }
    got=$(cat "$upper/data/installed-version")
    [ "$got" = "$next" ] || fail "$suite: $got installed from the repository signed with $case"
    # A machine that never read the repository: the update fails outright.
    fresh=$tmp/$suite-fresh
    rm -rf "$fresh"
    new_upper "$fresh"
    if in_root "$root" "$fresh" "$bad" "$add_repository apt-get update -q" >"$log" 2>&1; then
      cat "$log" >&2
      fail "$suite: apt-get update on a machine new to the repository accepted $case"
    fi
    ok "$suite: apt refuses the repository signed with $case ($sign_error; kept $got, and a new machine's update fails)"
  done
  printf '     %s took %d s\n' "$suite" $((SECONDS - t0))
done
