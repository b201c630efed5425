# What the scripts share. Sourcing it moves to the project's root.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

say() { printf '== %s\n' "$*" >&2; }
fail() { printf '%s: %s\n' "$(basename "$0")" "$*" >&2; exit 1; }
as_root() { if ((EUID == 0)); then "$@"; else sudo "$@"; fi; }

# Installs those of the named Debian packages that are missing.
need() {
  local package missing=()
  for package in "$@"; do
    [[ $(dpkg-query -W -f '${db:Status-Status}' "$package" 2>/dev/null) == installed ]] || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  say "installing ${missing[*]}"
  as_root apt-get update -qq >&2 || say "some package lists could not be updated; trying those at hand"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "${missing[@]}" >&2
}

need_to_build() {
  local every=(cmake ninja-build g++ googletest iproute2 util-linux)
  local native=(libcrypt-dev libcurl4-openssl-dev)
  local cross=(dpkg-dev xz-utils make autoconf automake libtool pkg-config perl)
  case $1 in
    release) need "${every[@]}" "${native[@]}" libbenchmark-dev ;;
    asan | tsan) need "${every[@]}" "${native[@]}" ;;
    fuzz) need "${every[@]}" "${native[@]}" clang-14 libclang-rt-14-dev llvm-14 ;;
    win32) need "${every[@]}" "${cross[@]}" g++-mingw-w64-i686-posix ;;
    win64) need "${every[@]}" "${cross[@]}" g++-mingw-w64-x86-64-posix ;;
    linux32) need "${every[@]}" "${cross[@]}" g++-i686-linux-gnu ;;
    *) fail "unknown preset '$1' (release, asan, tsan, win32, win64, linux32, fuzz)" ;;
  esac
}

need_to_test() {
  need nginx-light python3-pyftpdlib
  case $1 in
    win64) need wine wine64 ;;
    linux32) need qemu-user ;;
  esac
}
