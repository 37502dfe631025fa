# Options every target of ours shares: warnings, strict floating point, sanitizers.
function(corvel_target_options target)
  target_compile_features(${target} PUBLIC cxx_std_20)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # Seeded and replayed results must match on every machine: no fused multiply-add.
  target_compile_options(${target} PUBLIC -ffp-contract=off)
  if(CORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(CORVEL_SANITIZE)
    target_compile_options(${target} PUBLIC -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
    # Sanitized binaries carry full debug information and each links most of the game: kept
    # compressed (the sanitizers' symbolizer reads it so), a clean build fits a small disk.
    # Not position independent either: the sanitizers' millions of data pointers need no
    # load-time relocations then, a third of each binary.
    target_compile_options(${target} PUBLIC -gz)
    target_link_options(${target} PUBLIC -gz -no-pie)
  endif()
endfunction()

# The headers nearly every file of ours parses: the standard library's common ones and the
# engine's core. The sanitized build (CORVEL_PCH) parses them once per group of targets that
# share a precompiled copy (the two libraries; the test binaries); the other presets compile
# without one, so a file that forgets an include still fails there.
set(CORVEL_PCH_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <filesystem>
    <functional> <limits> <map> <memory> <mutex> <optional> <span> <stdexcept> <string>
    <string_view> <thread> <type_traits> <unordered_map> <utility> <variant> <vector>
    [["engine/lang/any.h"]] [["engine/lang/errors.h"]] [["engine/lang/format.h"]]
    [["engine/core/log.h"]] [["engine/core/ref.h"]] [["engine/core/scene_node.h"]]
    [["engine/core/behaviour.h"]] [["engine/core/component_factory.h"]] [["engine/core/transform.h"]]
    [["engine/reflect/module.h"]] [["engine/reflect/registry.h"]])
set(CORVEL_TEST_PCH_HEADERS ${CORVEL_PCH_HEADERS} <gtest/gtest.h> <gmock/gmock.h>)

# Gives target precompiled headers: its own (OWN) or the test binaries' shared copy. The
# compiler refuses a copy built with other macros than the using file's where the headers read
# them (-Winvalid-pch, an error under CORVEL_WERROR): the libraries, and test binaries that
# define such macros (SDL's _REENTRANT, Asio's settings), build their own.
function(corvel_precompiled_headers target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "OWN" "" "")
  if(NOT CORVEL_PCH)
    return()
  endif()
  if(arg_OWN)
    if(target MATCHES "_tests$")
      target_precompile_headers(${target} PRIVATE ${CORVEL_TEST_PCH_HEADERS})
    else()
      target_precompile_headers(${target} PRIVATE ${CORVEL_PCH_HEADERS})
    endif()
    return()
  endif()
  set(owner corvel_pch_tests)
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
    if(NOT EXISTS ${source})
      file(WRITE ${source} "// Compiles the test binaries' precompiled headers.\n")
    endif()
    add_library(${owner} OBJECT ${source})
    corvel_target_options(${owner})
    target_include_directories(${owner} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_definitions(${owner} PRIVATE CORVEL_VERSION="${PROJECT_VERSION}"
                                                CORVEL_BUILD_NUMBER=${CORVEL_BUILD_NUMBER})
    target_link_libraries(${owner} PRIVATE Threads::Threads GTest::gtest GTest::gmock)
    # SDL's flags define _REENTRANT (which the C library's headers read) in the binaries that
    # draw in a window: every test binary and this copy define it alike.
    target_compile_definitions(${owner} PRIVATE _REENTRANT)
    target_precompile_headers(${owner} PRIVATE ${CORVEL_TEST_PCH_HEADERS})
  endif()
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  target_precompile_headers(${target} REUSE_FROM ${owner})
endfunction()

# One GoogleTest binary per folder under tests/ (engine, utility, core, ...).
# EXCLUDE_DIR: a sub-folder whose tests form a binary of their own.
function(corvel_test_binary name dir lib)
  cmake_parse_arguments(PARSE_ARGV 3 arg "OWN_PCH" "EXCLUDE_DIR;LABELS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(arg_EXCLUDE_DIR)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${arg_EXCLUDE_DIR}/")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  if(CORVEL_UNITY_TESTS)
    # Test files are many and small beside the headers they share: compiled eight to a
    # translation unit, the headers are parsed and their templates instantiated once per
    # batch rather than once per file.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    # The compiler takes every batched file for a header of the batch's source, and so warns
    # of coroutine frames that hold a file's local types.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  corvel_target_options(${name})
  if(arg_OWN_PCH)
    corvel_precompiled_headers(${name} OWN)
  else()
    corvel_precompiled_headers(${name})
  endif()
  set(labels)
  if(arg_LABELS)
    set(labels LABELS ${arg_LABELS})
  endif()
  # Tests on the one virtual display take it in turns: X clients on one display see each
  # other's windows (focus and the pointer move between them).
  if("window" IN_LIST arg_LABELS)
    list(APPEND labels RESOURCE_LOCK display)
  endif()
  # A non-UTC zone with daylight saving (a POSIX rule, so no zone database is needed)
  # makes local-time mistakes show.
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    # One value per property: a list here would be split into property names.
    PROPERTIES ENVIRONMENT "TZ=CET-1CEST,M3.5.0,M10.5.0/3"
               ENVIRONMENT_MODIFICATION "CORVEL_SOURCE_DIR=set:${CMAKE_SOURCE_DIR}"
               ${labels})
endfunction()
