#!/usr/bin/env bash
# Installs every Debian 12 package the station needs to build, run and test.
# Safe to run again: apt-get skips what is already installed.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake ninja-build pkg-config git ca-certificates \
  qt6-base-dev qt6-base-dev-tools libqt6sql6-ibase libqt6sql6-sqlite libsqlite3-dev \
  qt6-serialport-dev libqt6serialport6 \
  qt6-multimedia-dev qt6-speech-dev qt6-declarative-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good \
  firebird3.0-server-core firebird3.0-server firebird3.0-utils libfbclient2 firebird-dev \
  libcups2-dev cups-daemon cups-client cups-bsd cups \
  libcurl4-openssl-dev libssl-dev openssl libbenchmark-dev \
  libgtest-dev googletest \
  libpcsclite-dev pcscd libccid \
  libbenchmark-dev \
  socat fonts-noto-cjk xauth poppler-utils \
  python3
