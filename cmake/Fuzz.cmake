# The fuzz build (-DKORVELD_FUZZ=ON, in build-fuzz/ from scripts/fuzz): clang
# with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer over every
# engine and game module, and only the targets under fuzz/ on top of them.
# clang 14 does not take every test of the tree, so tests, benchmarks, apps and
# tools are left out of this build; the targets need only the libraries.
option(KORVELD_FUZZ "Build the libFuzzer targets of fuzz/ instead of the programs and tests (clang only)" OFF)

if(KORVELD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVELD_FUZZ needs clang and its libFuzzer (configure with -DCMAKE_CXX_COMPILER=clang++; "
                        "scripts/fuzz does this)")
  endif()
  # Undefined behaviour stops the input that hit it, like a memory error.
  # Without the function-type check: clang 14 puts its data before each
  # function, and with coverage counters it cannot assemble a coroutine
  # ("Cannot represent a difference across sections").
  set(KORVELD_SANITIZE -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined)
  # fuzzer-no-link: coverage feedback in every object; the fuzz targets link libFuzzer's main.
  # _GLIBCXX_ASSERTIONS: libstdc++ checks indexes and empty containers, so a bad
  # index is a finding and not a silent read.
  add_compile_options(-fsanitize=fuzzer-no-link ${KORVELD_SANITIZE} -fno-omit-frame-pointer
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(${KORVELD_SANITIZE})
endif()
