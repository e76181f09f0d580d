# horizon-sim on a save that another program holds: exit 2 with a one-line
# reason, and the save is left byte for byte as it was.
# -DSIM=... -DSCRATCH=folder
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
set(save ${SCRATCH}/save.prefs)
set(SCENARIO ${SCRATCH}/play.scn)
file(WRITE ${SCENARIO} "wait 1\nmoney 100\nwait 1\n")
execute_process(COMMAND ${SIM} --store ${save} ${SCENARIO} RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the first run exited with ${status}")
endif()
file(READ ${save} before)
# flock(1) holds the save's lock while the second run starts.
execute_process(COMMAND flock ${save}.lock ${SIM} --store ${save} ${SCENARIO}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "a second run on a held save exited with ${status}, expected 2:\n${err}")
endif()
if(NOT err MATCHES "in use")
  message(FATAL_ERROR "no reason given: ${err}")
endif()
file(READ ${save} after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "the held save was changed")
endif()
message("${err}")
