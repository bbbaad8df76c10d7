# Helpers that keep each folder's CMakeLists.txt to a list of files.

# Warnings and sanitizers apply to every target of the tree.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wno-unused-parameter)
  if(KIV_WARNINGS_AS_ERRORS)
    add_compile_options(-Werror)
  endif()
endif()
# g++ 12 reports -Wrestrict falsely on optimised std::string concatenation.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict)
endif()
if(KIV_SANITIZERS)
  list(JOIN KIV_SANITIZERS "," _kiv_san)
  add_compile_options(-fsanitize=${_kiv_san} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${_kiv_san})
  # The sanitizer builds' programs are the test programs and harnesses, each started thousands of times: linked
  # at a fixed address, a start skips the hundreds of thousands of relocations a position-independent one makes.
  # (ThreadSanitizer's memory layout wants position-independent programs: its build keeps them.)
  if("address" IN_LIST KIV_SANITIZERS)
    add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  endif()
endif()
# clang links with lld where it is there: the test programs and harnesses are many and large.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(KIV_LLD ld.lld)
  if(KIV_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Every include is written from the top of the tree: "Src/core/KivString.h", "platform/os/Clock.h".
set(KIV_ROOT_DIR "${PROJECT_SOURCE_DIR}")

# The headers every file reads are compiled once: with clang, one precompiled header serves every library and
# harness (kiv_pch) and one every test program (kiv_test_support); other compilers make one per target.
option(KIV_PRECOMPILED_HEADERS "Precompile the headers every file reads, and compile test files eight to a unit" ON)
function(kiv_precompile target owner header)
  if(NOT KIV_PRECOMPILED_HEADERS)
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND NOT target STREQUAL owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE "${KIV_ROOT_DIR}/cmake/pch/${header}")
  endif()
endfunction()

# With fuzzers on, the libraries get coverage instrumentation for the harnesses; the tests that link the same
# libraries need none of their own, and only the harnesses link the fuzzer main. "full" also traces every
# comparison and indirect call, which guides long fuzzing past magic values but doubles the cost of every test
# that runs the same code; "edges" keeps the edge counters libFuzzer needs to keep an input that reaches new code.
function(kiv_fuzz_coverage target)
  if(KIV_BUILD_FUZZERS)
    if(KIV_FUZZ_COVERAGE STREQUAL "edges")
      target_compile_options(${target} PRIVATE -fsanitize-coverage=inline-8bit-counters,pc-table)
    else()
      target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
    endif()
  endif()
endfunction()

# kiv_add_library(name SOURCES ... [LIBS ...] [PRIVATE_LIBS ...])
# A library without sources yet becomes an interface library, so a layer can be named before it has code.
function(kiv_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${KIV_ROOT_DIR}")
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    kiv_fuzz_coverage(${name})
    kiv_precompile(${name} kiv_pch Std.h)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${KIV_ROOT_DIR}")
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# A test file is mostly assertions that run once: an optimising debug build compiles it unoptimised, which is
# much quicker, while the code under test keeps the build's level.
function(kiv_test_code_options target)
  target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O0>)
endfunction()

# kiv_add_test(name SOURCES ... [APART ...] [LIBS ...] [TIMEOUT seconds] [COST seconds] [LABELS ...] [EACH_CASE])
# One test program per folder. CTest runs each GoogleTest suite of it as one test, its cases one after another in
# one process: a test program's start (the sanitizers' set-up and their leak scan at exit) costs more than most
# cases, so starting it once per case would double the run. EACH_CASE gives every case its own process instead,
# for programs whose cases are whole-program runs, so that `ctest -j` spreads them out. TIMEOUT is for one case;
# COST is about what one case takes: `ctest -j` starts the costly tests first, so that no long one is left to
# run alone at the end. Each process writes its GoogleTest report under test-results/<program>/ in the build
# tree; test.sh counts the cases from them. One case alone: `<program> --gtest_filter=Suite.Case`.
# The test files are compiled eight to a unit (most of a test file's compile time is the headers it shares with
# its neighbours); APART files define file-local helpers under names a neighbour also uses, and are compiled on
# their own.
function(kiv_add_test name)
  cmake_parse_arguments(ARG "EACH_CASE" "TIMEOUT;COST" "SOURCES;APART;LIBS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 0)
  endif()
  add_executable(${name} ${ARG_SOURCES} ${ARG_APART})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kiv_test_support GTest::gtest GTest::gmock)
  kiv_test_code_options(${name})
  kiv_precompile(${name} kiv_test_support Test.h)
  if(KIV_PRECOMPILED_HEADERS)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    set_source_files_properties(${ARG_APART} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(KIV_TEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(KIV_TEST_NAME [==[${name}]==])
set(KIV_TEST_DIR [==[${CMAKE_CURRENT_SOURCE_DIR}]==])
set(KIV_TEST_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_cases.cmake]==])
set(KIV_TEST_RESULTS [==[${CMAKE_BINARY_DIR}/test-results/${name}]==])
set(KIV_TEST_ENV [==[KIV_TEST_DATA_DIR=${KIV_ROOT_DIR}/tests/data]==])
set(KIV_TEST_TIMEOUT ${ARG_TIMEOUT})
set(KIV_TEST_COST ${ARG_COST})
set(KIV_TEST_LABELS [==[${ARG_LABELS}]==])
set(KIV_EACH_CASE ${ARG_EACH_CASE})
include([==[${KIV_ROOT_DIR}/cmake/KivTestCases.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# kiv_add_fuzzer(name SOURCES ... [LIBS ...])
# The seed corpus of a harness lives in fuzz/corpus/<name>/ (may be empty or missing).
function(kiv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  kiv_fuzz_coverage(${name})
  kiv_precompile(${name} kiv_pch Std.h)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY KIV_FUZZERS ${name})
  if(NOT TARGET fuzzers)
    add_custom_target(fuzzers)
  endif()
  add_dependencies(fuzzers ${name})
endfunction()

# kiv_add_bench(name SOURCES ... [LIBS ...])
function(kiv_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark_main)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()

# kiv_embed_resources(target RESOURCE <name> <type> <file> [RESOURCE ...])
# Compiles files into the target; platform/os/Resources.h finds them by name and type (both ignoring case).
# The bytes go in through the assembler's .incbin, so large archives cost nothing at configure time.
function(kiv_embed_resources target)
  set(entries "")
  set(blobs "")
  set(files "")
  set(index 0)
  set(args ${ARGN})
  list(LENGTH args count)
  while(index LESS count)
    list(GET args ${index} keyword)
    if(NOT keyword STREQUAL "RESOURCE")
      message(FATAL_ERROR "kiv_embed_resources: expected RESOURCE, got ${keyword}")
    endif()
    math(EXPR i1 "${index} + 1")
    math(EXPR i2 "${index} + 2")
    math(EXPR i3 "${index} + 3")
    list(GET args ${i1} res_name)
    list(GET args ${i2} res_type)
    list(GET args ${i3} res_file)
    get_filename_component(res_file "${res_file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(LENGTH files n)
    set(sym "kiv_res_${target}_${n}")
    string(APPEND blobs
      "__asm__(\".section .rodata\\n.balign 16\\n.global ${sym}\\n${sym}:\\n.incbin \\\"${res_file}\\\"\\n.global ${sym}_end\\n${sym}_end:\\n.byte 0\\n.previous\\n\");\n"
      "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND entries "  {\"${res_name}\", \"${res_type}\", ${sym}, ${sym}_end},\n")
    list(APPEND files "${res_file}")
    math(EXPR index "${index} + 4")
  endwhile()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  file(CONFIGURE OUTPUT "${out}" CONTENT
"// Generated by kiv_embed_resources for ${target}; do not edit.
#include \"platform/os/Resources.h\"

@blobs@
namespace {
struct Entry { const char* pszName; const char* pszType; const unsigned char* pBegin; const unsigned char* pEnd; };
const Entry kEntries[] = {
@entries@  {nullptr, nullptr, nullptr, nullptr},
};
}  // namespace

namespace plat {
std::span<const EmbeddedResource> GetEmbeddedResourceTable() {
  static const EmbeddedResource* s_pTable = [] {
    static EmbeddedResource table[sizeof(kEntries) / sizeof(kEntries[0])];
    for (size_t i = 0; kEntries[i].pszName; ++i)
      table[i] = {kEntries[i].pszName, kEntries[i].pszType,
                  std::span<const unsigned char>(kEntries[i].pBegin, kEntries[i].pEnd)};
    return table;
  }();
  return {s_pTable, sizeof(kEntries) / sizeof(kEntries[0]) - 1};
}
}  // namespace plat
" @ONLY)
  target_sources(${target} PRIVATE "${out}")
  set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()

# kiv_encipher_info(<target> <input> <output>)
# A build step (the target <target>) that enciphers an info file with kefscramble, for enciphered resources.
# Targets that embed <output> add a dependency on <target>.
function(kiv_encipher_info name input output)
  get_filename_component(input "${input}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  add_custom_command(OUTPUT "${output}"
    COMMAND kefscramble "${input}" "${output}"
    DEPENDS kefscramble "${input}"
    COMMENT "Enciphering ${input}"
    VERBATIM)
  add_custom_target(${name} DEPENDS "${output}")
endfunction()
