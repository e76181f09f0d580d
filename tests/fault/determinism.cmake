# Runs horizon-sim on one scenario twice with the same seed and once with
# another: the dumps of the first two must be byte for byte the same, and so
# must their saved stores; the third must differ (the seed reaches the game).
# -DSIM=... -DSCENARIO=... -DSCRATCH=folder
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
foreach(run a:7 b:7 c:8)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 name)
  list(GET parts 1 seed)
  execute_process(COMMAND ${SIM} --seed ${seed} --store ${SCRATCH}/${name}.prefs ${SCENARIO}
                  RESULT_VARIABLE status
                  OUTPUT_FILE ${SCRATCH}/${name}.out
                  ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "horizon-sim --seed ${seed} exited with ${status}: ${err}")
  endif()
endforeach()

# Only the dumps (JSON lines) count: the bots' summaries quote wall time.
foreach(name a b c)
  file(READ ${SCRATCH}/${name}.out text)
  string(REGEX REPLACE "\n[^{\n][^\n]*" "" text "\n${text}")
  set(${name} "${text}")
endforeach()
string(REGEX MATCHALL "\n{" lines "${a}")
list(LENGTH lines dumps)
if(dumps LESS 5)
  message(FATAL_ERROR "expected 5 dumps, got ${dumps} lines:\n${a}")
endif()
if(NOT a STREQUAL b)
  execute_process(COMMAND diff ${SCRATCH}/a.out ${SCRATCH}/b.out OUTPUT_VARIABLE d)
  message(FATAL_ERROR "same seed, different games:\n${d}")
endif()
if(a STREQUAL c)
  message(FATAL_ERROR "seeds 7 and 8 gave the same game: the seed does not reach it")
endif()
# The saves at the end must match too.
file(READ ${SCRATCH}/a.prefs sa)
file(READ ${SCRATCH}/b.prefs sb)
if(NOT sa STREQUAL sb)
  message(FATAL_ERROR "same seed, different saved stores")
endif()
message("${dumps} dumps identical across two runs of seed 7")
