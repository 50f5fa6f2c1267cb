#!/bin/sh
# A Q_OBJECT class added in new files to a library that is already built, and
# used by a program of the same build, builds and links at the first build
# after it was added: nothing else of the library has to change first.
#
#   new_qobject_file.sh CMAKE_DIR
#
# CMAKE_DIR is the folder of kelvara.cmake. The check makes a small project
# of one library and one program with kv_library() and kv_app() in a
# temporary folder, builds it, adds the class and builds again.
set -eu

cmake_dir=$(cd "${1:?the folder of kelvara.cmake}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
src=$work/src
mkdir -p "$src/lib" "$src/app"

cat >"$src/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.25)
project(NewQObjectFile LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_AUTOMOC ON)
find_package(Qt6 REQUIRED COMPONENTS Core)
set(KV_BIN_DIR \${CMAKE_BINARY_DIR}/bin)
include($cmake_dir/kelvara.cmake)
add_subdirectory(lib)
add_subdirectory(app)
END
echo 'kv_library(probe_lib LIBS Qt6::Core)' >"$src/lib/CMakeLists.txt"
echo 'kv_app(probe LIBS probe_lib)' >"$src/app/CMakeLists.txt"

cat >"$src/lib/first.h" <<'END'
#pragma once
#include <QObject>
class First : public QObject
{
    Q_OBJECT
public:
    First();
signals:
    void done();
};
END
cat >"$src/lib/first.cpp" <<'END'
#include "lib/first.h"
First::First() = default;
END
cat >"$src/app/main.cpp" <<'END'
#include "lib/first.h"
#include <cstdio>
int main()
{
    First f;
    std::puts(f.metaObject()->className());
}
END

launcher=
if command -v ccache >/dev/null 2>&1; then
    launcher=-DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    # The folder is new each run: paths under it are hashed as relative ones,
    # so that a run after the first compiles nothing the cache has.
    export CCACHE_BASEDIR="$work"
fi
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug $launcher >"$work/configure.log" ||
    { cat "$work/configure.log"; exit 1; }
cmake --build "$work/build" -j2 >"$work/build1.log" || { cat "$work/build1.log"; exit 1; }

# The new class: a header with Q_OBJECT and its source, in the built library;
# the program uses it.
cat >"$src/lib/second.h" <<'END'
#pragma once
#include <QObject>
class Second : public QObject
{
    Q_OBJECT
public:
    Second();
signals:
    void done();
};
END
cat >"$src/lib/second.cpp" <<'END'
#include "lib/second.h"
Second::Second() = default;
END
cat >"$src/app/main.cpp" <<'END'
#include "lib/first.h"
#include "lib/second.h"
#include <cstdio>
int main()
{
    First f;
    Second s;
    std::printf("%s %s\n", f.metaObject()->className(), s.metaObject()->className());
}
END
if ! cmake --build "$work/build" -j2 >"$work/build2.log" 2>&1; then
    cat "$work/build2.log"
    echo "FAILED: a new Q_OBJECT file does not build at the first build after it was added"
    exit 1
fi
out=$("$work/build/bin/probe")
if [ "$out" != "First Second" ]; then
    echo "FAILED: the program printed \"$out\", not \"First Second\""
    exit 1
fi
echo "OK: a new Q_OBJECT file builds at the first try"
