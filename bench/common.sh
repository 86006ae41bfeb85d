# Shared by the benchmark scripts.

# need_makensis: Debian's makensis, the builder we compare with, installed
# when missing (only the benchmarks need it, so make test does not).
need_makensis() {
    command -v makensis >/dev/null && return
    echo "installing nsis (for makensis)" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq nsis >/dev/null 2>&1 || {
        apt-get update -qq >/dev/null && apt-get install -y -qq nsis >/dev/null
    }
}
