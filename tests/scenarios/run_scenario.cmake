# Runs horizon-sim on one scenario and checks its exit status.
# -DSIM=... -DSCENARIO=... -DARGS=a@@b@@c -DEXPECTED_EXIT=N -DSCRATCH=folder -DABSENT=f@@g
string(REPLACE "@@" ";" ARGS "${ARGS}")
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${SIM} ${ARGS} ${SCENARIO}
                WORKING_DIRECTORY ${SCRATCH}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
message("${out}")
if(err)
  message("${err}")
endif()
if(NOT "${status}" STREQUAL "${EXPECTED_EXIT}")
  message(FATAL_ERROR "horizon-sim exited with ${status}, expected ${EXPECTED_EXIT}")
endif()
string(REPLACE "@@" ";" ABSENT "${ABSENT}")
foreach(name ${ABSENT})
  if(EXISTS ${SCRATCH}/${name})
    message(FATAL_ERROR "${SCRATCH}/${name} exists but should not")
  endif()
endforeach()
