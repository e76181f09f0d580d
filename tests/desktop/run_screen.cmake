# Runs horizon on one scenario in an offscreen window, writes the screenshot and
# checks its pixels. Variables: HORIZON, PYTHON, CHECKER, SCENARIO, WORK.
# A "# window: WxH" line in the scenario sets the window's size.
file(STRINGS ${SCENARIO} window_line REGEX "^# window: [0-9]+x[0-9]+$")
set(window_args)
if(window_line)
  string(REGEX REPLACE "^# window: " "" window_size "${window_line}")
  set(window_args --window ${window_size})
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
execute_process(
  COMMAND ${HORIZON} --data-dir ${WORK}/data --seed 3 ${window_args} --scenario ${SCENARIO} --screenshot ${WORK}/screen.png
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "horizon exited with ${status}\n${out}\n${err}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} ${SCENARIO} ${WORK}/screen.png
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the screenshot ${WORK}/screen.png fails its checks:\n${out}${err}")
endif()
