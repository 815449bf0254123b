// One fuzz target per downloaded-document parser. A file under fuzz/documents/
// names the function that takes the body exactly as it came off the wire and
// checks what its parser promises:
//
//   namespace { void Parse(std::string_view body) { ... KORVELD_FUZZ_CHECK(...); } }
//   KORVELD_FUZZ_DOCUMENT(Parse)
//
// fuzz/CMakeLists.txt makes target <name> (AdSettingsDocument.cpp gives
// ad_settings, binary fuzz_ad_settings) from every such file; starting inputs go in
// fuzz/corpus/<name>/ and an optional dictionary in fuzz/dict/<name>.dict
// (JSON's tokens otherwise). fuzz/README.md has the steps.
#pragma once

#include "fuzz/support/FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#define KORVELD_FUZZ_DOCUMENT(parse)                                          \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {                      \
        ::korveld::fuzz::QuietEngine();                                       \
        return 0;                                                             \
    }                                                                         \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        parse(::korveld::fuzz::AsText(data, size));                           \
        return 0;                                                             \
    }
