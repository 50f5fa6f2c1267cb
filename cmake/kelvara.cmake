# Shared settings of every Kelvara target.
add_library(kv_flags INTERFACE)
target_compile_options(kv_flags INTERFACE -Wall -Wextra -Wpedantic -Wold-style-cast
    -Woverloaded-virtual -Wnon-virtual-dtor)
# Every build treats warnings as errors, so that a dropped result (a
# [[nodiscard]] IoStatus or Result) or any new warning fails it; a developer
# turns it off only on purpose (-DKV_WARNINGS_AS_ERRORS=OFF, or KV_WERROR=0
# for the scripts).
option(KV_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" ON)
if(KV_WARNINGS_AS_ERRORS)
    target_compile_options(kv_flags INTERFACE -Werror)
endif()
# Qt 6.4 reads QT_DISABLE_DEPRECATED_BEFORE (the _UP_TO spelling came later).
target_compile_definitions(kv_flags INTERFACE
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT)
# The libraries also spell out every text's encoding; the tests compare with
# plain literals.
set(KV_LIBRARY_DEFINES QT_NO_CAST_FROM_ASCII)
target_include_directories(kv_flags INTERFACE ${PROJECT_SOURCE_DIR})

# kv_autogen_follows_sources(TARGET): the autogen step of a target runs again
# only when a file it read last time changes, so a header or source added to a
# folder (the glob finds it and CMake runs again) stays out of the moc files
# and a new Q_OBJECT class links with "undefined reference to vtable". When
# the target's list of sources differs from the one kept from the last run,
# the step's stamp goes, so the next build runs it.
function(kv_autogen_follows_sources target)
    get_target_property(srcs ${target} SOURCES)
    list(JOIN srcs "\n" content)
    set(content "${content}\n")
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen_sources.txt)
    set(old "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old)
    endif()
    if(NOT old STREQUAL content)
        file(WRITE ${list_file} "${content}")
        get_target_property(dir ${target} AUTOGEN_BUILD_DIR)
        if(NOT dir)
            set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
        endif()
        file(REMOVE ${dir}/timestamp)
    endif()
endfunction()

# kv_library(NAME DIR [LIBS ...]): one static library from every source of DIR
# (not of its sub-folders, which are libraries of their own).
function(kv_library name)
    cmake_parse_arguments(KV "" "" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(FILTER srcs INCLUDE REGEX "\\.cpp$")
    if(srcs)
        file(GLOB srcs CONFIGURE_DEPENDS
            ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
        add_library(${name} STATIC ${srcs})
        target_link_libraries(${name} PUBLIC kv_flags ${KV_LIBS})
        target_compile_definitions(${name} PRIVATE ${KV_LIBRARY_DEFINES})
        kv_autogen_follows_sources(${name})
    else()
        # Nothing compiled here yet: a header-only stand-in keeps the links valid.
        add_library(${name} INTERFACE)
        target_link_libraries(${name} INTERFACE kv_flags ${KV_LIBS})
    endif()
endfunction()

# kv_app(NAME [LIBS ...]): an executable placed in the program folder build/bin.
function(kv_app name)
    cmake_parse_arguments(KV "" "" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE kv_flags ${KV_LIBS})
    target_compile_definitions(${name} PRIVATE ${KV_LIBRARY_DEFINES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KV_BIN_DIR})
    kv_autogen_follows_sources(${name})
    install(TARGETS ${name} RUNTIME DESTINATION bin)
endfunction()

# Each entry's timeout, KV_TEST_TIMEOUT seconds: a bound for a test that
# hangs, far beyond what any entry takes on a quiet machine; the sanitizer
# build, whose code runs several times slower, gives it a larger one.
set(KV_TEST_TIMEOUT 300 CACHE STRING "Seconds a CTest entry may run")

# kv_test(NAME DIR [SHARDS N] [LIBS ...]): one GoogleTest executable from the
# sources of tests/DIR, with the shared test main, registered with CTest. With
# SHARDS it is registered as N entries NAME/1 ... NAME/N, each running every
# Nth of its tests (GoogleTest's sharding): a program whose tests are long
# work (child processes, LibreOffice, a kill at every step) is no single
# entry that a busy machine or the sanitizer build takes past its timeout,
# and its entries run side by side. Each program runs its tests in an order
# of its own each time (GoogleTest's shuffle), so that no test leans on what
# another left; the seed is printed first ("Randomizing tests' orders with a
# seed of N"), and --gtest_random_seed=N repeats that order.
function(kv_test name dir)
    cmake_parse_arguments(KV "" "SHARDS" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE kv_flags kv_test_support ${KV_LIBS})
    kv_autogen_follows_sources(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(env "KELVARA_SHARE=${KV_BIN_DIR}" "KELVARA_SOURCE=${PROJECT_SOURCE_DIR}")
    if(NOT KV_SHARDS)
        add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${KV_TEST_TIMEOUT} ENVIRONMENT "${env}")
        return()
    endif()
    foreach(n RANGE 1 ${KV_SHARDS})
        math(EXPR index "${n} - 1")
        add_test(NAME ${name}/${n} COMMAND ${name} --gtest_shuffle)
        set_tests_properties(${name}/${n} PROPERTIES TIMEOUT ${KV_TEST_TIMEOUT} ENVIRONMENT
            "${env};GTEST_TOTAL_SHARDS=${KV_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
endfunction()
