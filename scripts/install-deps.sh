#!/usr/bin/env bash
# Installs the Debian 12 packages of scripts/deb-packages.txt that are not installed yet.
# The package database is asked first: when nothing is missing, apt-get is not run at all.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t PKGS < <(grep -v '^\s*\(#\|$\)' scripts/deb-packages.txt)
MISSING=()
declare -A INSTALLED=()
while read -r name state; do
  if [ "${state:0:2}" = "ii" ]; then INSTALLED[$name]=1; fi
done < <(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${PKGS[@]}" 2>/dev/null || true)
for p in "${PKGS[@]}"; do
  if [ -z "${INSTALLED[$p]:-}" ]; then MISSING+=("$p"); fi
done
if [ "${#MISSING[@]}" -eq 0 ]; then exit 0; fi
echo "Installing: ${MISSING[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${MISSING[@]}"
