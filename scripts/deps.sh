#!/bin/sh
# Installs from Debian's packages whatever the build and the tests need and
# this machine does not have yet; quick when everything is there already.
set -e
need=""
for p in cmake make g++ g++-mingw-w64-i686 libz-mingw-w64-dev libgtest-dev \
         libtomlplusplus-dev libdeflate-dev zlib1g-dev wine wine32:i386 xvfb imagemagick xauth \
         fonts-wine python3 osslsigncode openssl; do
    dpkg -s "$p" >/dev/null 2>&1 || need="$need $p"
done
[ -z "$need" ] && exit 0
echo "installing:$need"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    dpkg --add-architecture i386
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends $need
