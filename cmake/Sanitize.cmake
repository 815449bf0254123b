# The sanitizer build (-DKORVELD_SANITIZE=ON, in build-asan/ from
# scripts/test-sanitize and scripts/fuzz): clang with AddressSanitizer and
# UndefinedBehaviorSanitizer over every module, the tests and the programs they
# run, with libFuzzer's coverage in every object so that the same objects also
# make the fuzz targets of fuzz/. One build serves both: the tests run on it,
# then the fuzz targets link the same libraries with libFuzzer's main.
# Benchmarks are left out: their figures mean nothing under sanitizers.
option(KORVELD_SANITIZE "Build the tests and the fuzz targets with clang, ASan, UBSan and libFuzzer coverage" OFF)

if(KORVELD_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KORVELD_SANITIZE needs clang and its libFuzzer (configure with -DCMAKE_CXX_COMPILER=clang++; "
                        "scripts/test-sanitize does this)")
  endif()
  # Undefined behaviour stops the process that hit it, like a memory error
  # (clang's "undefined" includes float-cast-overflow: a NaN or an out-of-range
  # float turned into an integer, as in the query grid's cells). Without the
  # function-type check: clang 14 puts its data before each function, and with
  # coverage counters it cannot assemble a coroutine ("Cannot represent a
  # difference across sections").
  set(KORVELD_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined)
  # fuzzer-no-link: coverage feedback in every object; only the fuzz targets
  # link libFuzzer's main (the sanitizer runtime answers the coverage hooks of
  # every other program). _GLIBCXX_ASSERTIONS: libstdc++ checks indexes and
  # empty containers, so a bad index fails a test or is a finding, never a
  # silent read.
  add_compile_options(-fsanitize=fuzzer-no-link ${KORVELD_SANITIZE_FLAGS} -fno-omit-frame-pointer
                      -D_GLIBCXX_ASSERTIONS)
  add_link_options(${KORVELD_SANITIZE_FLAGS})
endif()
