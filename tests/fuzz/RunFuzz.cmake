# Runs one fuzz target as a CTest test (cmake -P, in the target's folder of the build):
#   FUZZER   the fuzz target
#   SECONDS  run time
#   SEEDS    folders the run starts from, separated by '|' (read-only; those that do not
#            exist are left out)
# The scratch corpus (corpus/), crash inputs (artifacts/) and the files that the readers
# write (scratch/, as TMPDIR) stay in the current folder; the corpus and the scratch files of
# the previous run are removed first.
file(REMOVE_RECURSE corpus scratch)
file(MAKE_DIRECTORY corpus artifacts scratch)
set(ENV{TMPDIR} ${CMAKE_CURRENT_BINARY_DIR}/scratch)
set(inputs corpus)
string(REPLACE "|" ";" SEEDS "${SEEDS}")
foreach(dir IN LISTS SEEDS)
  if(IS_DIRECTORY ${dir})
    list(APPEND inputs ${dir})
  endif()
endforeach()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -print_final_stats=1 -artifact_prefix=artifacts/ ${inputs}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); the input is in ${CMAKE_CURRENT_BINARY_DIR}/artifacts")
endif()
