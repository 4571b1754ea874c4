# Registers the cases of one GoogleTest executable with ctest, a few cases to a CTest test.
#
# ctest reads this file (through the executable's include file, which ondrel_test() writes)
# each time it starts. When the executable is newer than the list made from it, the list is
# made again from the executable's --gtest_list_tests: the cases of each suite, in their
# order, are cut into groups of at most GROUP_SIZE (0: the whole suite is one group), and each
# group becomes one CTest test that runs exactly its cases. A suite that makes one group keeps
# the suite's name; a suite cut into several gives "<suite>#1", "<suite>#2" and so on.
#
# Starting a sanitized test executable costs far more than most of its cases, so one start for
# each case would spend most of a test run starting and ending processes. The cases of a group
# share the process; GoogleTest still reports each by name, and ctest shows that report when
# the group fails.
#
# Input variables, set by the include file:
#   ONDREL_GT_INCLUDE   the include file itself (a change there makes the list again)
#   ONDREL_GT_EXE       the test executable
#   ONDREL_GT_DIR       the working directory of its tests
#   ONDREL_GT_LIST      the file the tests are written to
#   ONDREL_GT_GROUP     GROUP_SIZE
#   ONDREL_GT_TIMEOUT   each test's time limit in seconds
#   ONDREL_GT_LONG      <case>=<cost> pairs: a group holding one of these cases starts early
#                       (ctest's COST), with the highest cost among its cases

if(NOT EXISTS "${ONDREL_GT_EXE}")
  get_filename_component(ondrel_gt_name "${ONDREL_GT_EXE}" NAME)
  add_test("${ondrel_gt_name}_NOT_BUILT" "${ondrel_gt_name}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${ONDREL_GT_LIST}"
   OR NOT "${ONDREL_GT_LIST}" IS_NEWER_THAN "${ONDREL_GT_EXE}"
   OR NOT "${ONDREL_GT_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}"
   OR NOT "${ONDREL_GT_LIST}" IS_NEWER_THAN "${ONDREL_GT_INCLUDE}")
  execute_process(COMMAND "${ONDREL_GT_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${ONDREL_GT_DIR}"
                  TIMEOUT ${ONDREL_GT_TIMEOUT}
                  OUTPUT_VARIABLE ondrel_gt_out
                  ERROR_VARIABLE ondrel_gt_err
                  RESULT_VARIABLE ondrel_gt_rc)
  if(NOT ondrel_gt_rc EQUAL 0)
    message(FATAL_ERROR "${ONDREL_GT_EXE} --gtest_list_tests failed (${ondrel_gt_rc}):\n"
                        "${ondrel_gt_out}\n${ondrel_gt_err}")
  endif()

  # The listing's comments ("# GetParam() = ...") may hold any character; only names remain.
  string(REGEX REPLACE "  #[^\n]*" "" ondrel_gt_out "${ondrel_gt_out}")
  string(REPLACE ";" "" ondrel_gt_out "${ondrel_gt_out}")
  string(REPLACE "\n" ";" ondrel_gt_lines "${ondrel_gt_out}")

  # Suites in order of appearance, and the cases of each (ondrel_gt_cases_<index>).
  set(ondrel_gt_suites "")
  set(ondrel_gt_index -1)
  foreach(line IN LISTS ondrel_gt_lines)
    if(line MATCHES "^([^ ]+)\\.$")
      math(EXPR ondrel_gt_index "${ondrel_gt_index} + 1")
      list(APPEND ondrel_gt_suites "${CMAKE_MATCH_1}")
      set(ondrel_gt_cases_${ondrel_gt_index} "")
    elseif(line MATCHES "^  ([^ ]+)$" AND ondrel_gt_index GREATER -1)
      list(APPEND ondrel_gt_cases_${ondrel_gt_index} "${CMAKE_MATCH_1}")
    endif()
  endforeach()

  set(ondrel_gt_script "")
  set(ondrel_gt_index 0)
  foreach(suite IN LISTS ondrel_gt_suites)
    set(cases ${ondrel_gt_cases_${ondrel_gt_index}})
    math(EXPR ondrel_gt_index "${ondrel_gt_index} + 1")
    list(LENGTH cases count)
    if(count EQUAL 0)
      continue()
    endif()
    set(size ${ONDREL_GT_GROUP})
    if(size LESS_EQUAL 0 OR size GREATER count)
      set(size ${count})
    endif()
    math(EXPR groups "(${count} + ${size} - 1) / ${size}")
    set(group 0)
    set(first 0)
    while(first LESS count)
      math(EXPR group "${group} + 1")
      list(SUBLIST cases ${first} ${size} chunk)
      list(TRANSFORM chunk PREPEND "${suite}.")
      list(JOIN chunk ":" filter)
      set(cost 0)
      foreach(entry IN LISTS ONDREL_GT_LONG)
        if(entry MATCHES "^(.+)=([0-9]+)$")
          set(long_cost ${CMAKE_MATCH_2})
          list(FIND chunk "${CMAKE_MATCH_1}" found)
          if(found GREATER -1 AND long_cost GREATER cost)
            set(cost ${long_cost})
          endif()
        endif()
      endforeach()
      if(groups EQUAL 1)
        set(name "${suite}")
      else()
        set(name "${suite}#${group}")
      endif()
      string(APPEND ondrel_gt_script
        "add_test([==[${name}]==] [==[${ONDREL_GT_EXE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${ONDREL_GT_DIR}]==]"
        " TIMEOUT ${ONDREL_GT_TIMEOUT}")
      if(cost GREATER 0)
        string(APPEND ondrel_gt_script " COST ${cost}")
      endif()
      string(APPEND ondrel_gt_script ")\n")
      math(EXPR first "${first} + ${size}")
    endwhile()
  endforeach()
  file(WRITE "${ONDREL_GT_LIST}" "${ondrel_gt_script}")
endif()
include("${ONDREL_GT_LIST}")
