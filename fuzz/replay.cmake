# The fuzz targets' kept inputs as ordinary tests: each target's entry
# function built with the build's own compiler and flags (the sanitizers
# too, in a sanitized build), without libFuzzer, and driven by replay.cpp
# over every file of regressions/<name>/ and corpus/<name>/. The target
# fuzz_replay_<name> has the tests fuzz_<name>.*; they are listed when ctest
# runs, so an input added to a folder is a test without a new build.
# Of LLVM only FuzzedDataProvider.h is needed (libclang-rt-14-dev).
# It is copied into a folder of its own: the folder it stands in holds
# clang's own C headers, which another compiler cannot take.
file(GLOB QZ_FUZZ_PROVIDER_HINTS /usr/lib/llvm-*/lib/clang/*/include)
find_file(QZ_FUZZ_PROVIDER FuzzedDataProvider.h HINTS ${QZ_FUZZ_PROVIDER_HINTS} PATH_SUFFIXES fuzzer)
set(QZ_FUZZ_INCLUDE ${CMAKE_BINARY_DIR}/fuzz-include)
if(NOT QZ_FUZZ_PROVIDER)
  message(WARNING "fuzzer/FuzzedDataProvider.h not found (install libclang-rt-14-dev): "
                  "the fuzz targets' kept inputs are not replayed as tests")
else()
  configure_file(${QZ_FUZZ_PROVIDER} ${QZ_FUZZ_INCLUDE}/fuzzer/FuzzedDataProvider.h COPYONLY)
  file(GLOB QZ_FUZZ_REPLAYED CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*_fuzz.cpp)
  foreach(src ${QZ_FUZZ_REPLAYED})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" name ${base})
    add_executable(fuzz_replay_${name} ${src} ${CMAKE_CURRENT_LIST_DIR}/replay.cpp)
    target_include_directories(fuzz_replay_${name} SYSTEM PRIVATE ${QZ_FUZZ_INCLUDE})
    target_compile_definitions(fuzz_replay_${name} PRIVATE
      QZ_FUZZ_REGRESSIONS="${CMAKE_CURRENT_LIST_DIR}/regressions/${name}"
      QZ_FUZZ_CORPUS="${CMAKE_CURRENT_LIST_DIR}/corpus/${name}")
    target_link_libraries(fuzz_replay_${name} PRIVATE qzgame GTest::gtest)
    gtest_discover_tests(fuzz_replay_${name} TEST_PREFIX "fuzz_${name}." DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                         DISCOVERY_TIMEOUT 30 PROPERTIES TIMEOUT 300)
  endforeach()
endif()
