#!/usr/bin/env bash
# Installs the Debian packages of the lists named on the command line, only
# those that are missing; runs apt-get through sudo when not root.
#   run      build and run the program (make demo, make install)
#   package  make the Debian package (make package)
#   test     everything the tests, fuzzers and benchmarks use (make test),
#            the package list included, since a test builds the package
# Without an argument: all of them.
set -euo pipefail

run=(g++ cmake make pkg-config libncurses-dev libzip-dev libcli11-dev nlohmann-json3-dev
     libgraphviz-dev libre2-dev fonts-dejavu-core)
package=(dpkg-dev file)
test=(
  "${package[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  tmux strace zip unzip p7zip-full python3 ripgrep bash-completion
  clang libclang-rt-14-dev
  valgrind
  lintian groff man-db
  openssh-server openssh-client sshfs fuse3
  chromium nodejs default-jre-headless
)
# npm comes with some builds of nodejs and as a package of its own with
# Debian's: ask for the package only when the command is missing.
command -v npm >/dev/null || test+=(npm)

[ $# -eq 0 ] && set -- run package test
packages=()
for list in "$@"; do
  case "$list" in
    run) packages+=("${run[@]}") ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${test[@]}") ;;
    *) echo "install-deps.sh: unknown list '$list' (run, package or test)" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "Missing packages: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ...), or install sudo and run make again." >&2
    exit 1
  fi
  sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
