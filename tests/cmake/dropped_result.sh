#!/bin/sh
# A dropped file result fails the build as every build is made: a project
# that takes kelvara.cmake with its defaults (as scripts/build and
# scripts/sanitize do unless told KV_WERROR=0) does not build a source that
# drops an IoStatus or a Result, and builds the same source once it checks
# them.
#
#   dropped_result.sh SOURCE_DIR
#
# SOURCE_DIR is the root of the sources (common/file_io.h below it). The
# check makes a small project of one library with kv_library() in a
# temporary folder and builds it twice.
set -eu

source_dir=$(cd "${1:?the root of the sources}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
src=$work/src
mkdir -p "$src/lib"

cat >"$src/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(DroppedResult LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(KV_BIN_DIR \${CMAKE_BINARY_DIR}/bin)
include($source_dir/cmake/kelvara.cmake)
add_subdirectory(lib)
target_include_directories(probe_lib PRIVATE $source_dir)
END
echo 'kv_library(probe_lib LIBS Qt6::Core)' >"$src/lib/CMakeLists.txt"

# Only declarations are used: the probe compiles, it is never linked.
write_probe() {
    cat >"$src/lib/probe.cpp" <<END
#include "common/file_io.h"
void WriteTwice(const QString &path)
{
    $1
    $2
}
END
}

# A source is there before the configure, so that the library compiles one.
write_probe '' ''

launcher=
if command -v ccache >/dev/null 2>&1; then
    launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$work"
fi
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug $launcher >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }

for dropped in \
    'kv::WriteNewFile(path, QByteArray("x"));' \
    'kv::ReadFileBytesAtMost(path, kv::ReadKind::QuotedText);'; do
    write_probe "$dropped" ''
    if cmake --build "$work/build" -j2 >"$work/dropped.log" 2>&1; then
        cat "$work/dropped.log"
        echo "FAILED: a dropped result builds: $dropped"
        exit 1
    fi
    if ! grep -q 'unused-result\|nodiscard' "$work/dropped.log"; then
        cat "$work/dropped.log"
        echo "FAILED: the build of a dropped result fails, but not for the dropped result"
        exit 1
    fi
done

write_probe 'if (const kv::IoStatus s = kv::WriteNewFile(path, QByteArray("x")); !s) return;' \
    'if (!kv::ReadFileBytesAtMost(path, kv::ReadKind::QuotedText)) return;'
if ! cmake --build "$work/build" -j2 >"$work/kept.log" 2>&1; then
    cat "$work/kept.log"
    echo "FAILED: results that are checked do not build"
    exit 1
fi
echo "OK: a dropped result fails the build"
