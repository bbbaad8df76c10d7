# Run by CTest before it runs the tests of one test program: lists the program's GoogleTest cases and adds one
# CTest test per suite (its cases run one after another in one process, as `--gtest_filter=Suite.*` runs them),
# or with KIV_EACH_CASE one per case. The list is made again whenever the program, its settings or this script
# is newer than it.
#
# Set by the program's include file: KIV_TEST_PROGRAM, KIV_TEST_NAME, KIV_TEST_DIR (working directory),
# KIV_TEST_LIST (the made list), KIV_TEST_RESULTS (folder of the per-process XML reports), KIV_TEST_ENV,
# KIV_TEST_TIMEOUT and KIV_TEST_COST (for one case), KIV_TEST_LABELS, KIV_EACH_CASE.

# The longest a whole suite may run: a hung case still ends the run well inside CI's limit.
set(_kiv_suite_timeout_cap 900)

function(_kiv_list_cases out_suites out_ok)
  set(${out_ok} FALSE PARENT_SCOPE)
  execute_process(COMMAND "${KIV_TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${KIV_TEST_DIR}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 120)
  if(NOT status EQUAL 0)
    message(WARNING "${KIV_TEST_NAME}: listing its cases failed (${status}): ${errors}")
    set(${out_suites} "" PARENT_SCOPE)
    return()
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    # "  # GetParam() = ..." and "  # TypeParam = ..." follow a name: not part of it.
    string(REGEX REPLACE " +#.*$" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(_cases_${suite} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      list(APPEND _cases_${suite} "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  foreach(suite IN LISTS suites)
    set(_cases_${suite} "${_cases_${suite}}" PARENT_SCOPE)
  endforeach()
  set(${out_suites} "${suites}" PARENT_SCOPE)
  set(${out_ok} TRUE PARENT_SCOPE)
endfunction()

# _kiv_write_test(out_text name filter cases): appends one add_test to the list being made.
function(_kiv_write_test out_text name filter cases)
  string(REGEX REPLACE "[^A-Za-z0-9_.-]" "_" report "${name}")
  set(timeout ${KIV_TEST_TIMEOUT})
  if(cases GREATER 1)
    math(EXPR timeout "${KIV_TEST_TIMEOUT} * ${cases}")
    set(cap ${_kiv_suite_timeout_cap})
    if(KIV_TEST_TIMEOUT GREATER cap)
      set(cap ${KIV_TEST_TIMEOUT})
    endif()
    if(timeout GREATER cap)
      set(timeout ${cap})
    endif()
  endif()
  # A program with no cost given is still ordered by its size: larger suites start first.
  set(cost ${KIV_TEST_COST})
  if(cost EQUAL 0)
    set(cost 1)
  endif()
  math(EXPR cost "${cost} * ${cases}")
  set(env "${KIV_TEST_ENV};GTEST_OUTPUT=xml:${KIV_TEST_RESULTS}/${report}.xml")
  string(APPEND ${out_text}
    "add_test([==[${name}]==] [==[${KIV_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${KIV_TEST_DIR}]==]"
    " TIMEOUT ${timeout} COST ${cost} ENVIRONMENT [==[${env}]==] LABELS [==[${KIV_TEST_LABELS}]==])\n")
  set(${out_text} "${${out_text}}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS "${KIV_TEST_PROGRAM}")
  add_test("${KIV_TEST_NAME}_NOT_BUILT" "${KIV_TEST_NAME}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${KIV_TEST_LIST}" OR "${KIV_TEST_PROGRAM}" IS_NEWER_THAN "${KIV_TEST_LIST}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${KIV_TEST_LIST}"
   OR "${CMAKE_PARENT_LIST_FILE}" IS_NEWER_THAN "${KIV_TEST_LIST}")
  _kiv_list_cases(suites listed)
  if(NOT listed)
    # Not kept: the next run lists again.
    add_test("${KIV_TEST_NAME}_CANNOT_LIST_ITS_CASES" "${KIV_TEST_NAME}_CANNOT_LIST_ITS_CASES")
    return()
  endif()
  set(text "")
  foreach(suite IN LISTS suites)
    if(KIV_EACH_CASE)
      foreach(case IN LISTS _cases_${suite})
        _kiv_write_test(text "${suite}.${case}" "${suite}.${case}" 1)
      endforeach()
    else()
      list(LENGTH _cases_${suite} count)
      _kiv_write_test(text "${suite}" "${suite}.*" ${count})
    endif()
  endforeach()
  if(text STREQUAL "")
    set(text "add_test([==[${KIV_TEST_NAME}_HAS_NO_CASES]==] [==[${KIV_TEST_NAME}_HAS_NO_CASES]==])\n")
  endif()
  file(WRITE "${KIV_TEST_LIST}" "${text}")
endif()
include("${KIV_TEST_LIST}")
