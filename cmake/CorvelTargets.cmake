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

# One GoogleTest binary per folder under tests/ (engine, utility, core, ...).
# EXCLUDE_DIR: a sub-folder whose tests form a binary of their own.
function(corvel_test_binary name dir lib)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "EXCLUDE_DIR;LABELS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(arg_EXCLUDE_DIR)
    list(FILTER sources EXCLUDE REGEX "^${dir}/${arg_EXCLUDE_DIR}/")
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${lib} GTest::gtest GTest::gmock GTest::gtest_main)
  corvel_target_options(${name})
  set(labels)
  if(arg_LABELS)
    set(labels LABELS ${arg_LABELS})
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
