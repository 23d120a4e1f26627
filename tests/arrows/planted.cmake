# The map refuses wrong arrows: a copy of src/ with a wrong include planted in each of several
# folders must fail the check, naming every one of them.
#
#   cmake -DSOURCE_DIR=src -DSCRATCH=folder -P planted.cmake
cmake_minimum_required(VERSION 3.25)

# Each case: the file, the line planted in it, and what the check must say of it.
set(cases
  "model/conduction.hpp|#include \"console/console.hpp\"|model has no arrow to console"
  "console/console.cpp|#include \"driver/run.hpp\"|console has no arrow to driver"
  "console/console.hpp|#include \"state/run_state.hpp\"|console has no arrow to state"
  "state/run_state.hpp|#include \"model/extended.hpp\"|state has no arrow to model"
  "dialogue/side_questions.cpp|#include \"plot/plot.hpp\"|dialogue has no arrow to plot"
  "console/terminal/terminal_render.cpp|  #  include <console/window/window_keys.hpp>|console/terminal has no arrow to console/window"
  "app/options.cpp|#include \"console/terminal/terminal_frontend.hpp\"|app has no arrow to console/terminal"
  "app/page/page_main.cpp|#include \"app/native/frontends.hpp\"|app/page has no arrow to app/native"
  "driver/run.cpp|#include \"run_state.hpp\"|in no folder of the map"
  "extra/new_part.cpp|#include \"console/console.hpp\"|folder 'extra' is not on the map")

set(copy ${SCRATCH}/src)
file(REMOVE_RECURSE ${copy})
file(COPY ${SOURCE_DIR}/ DESTINATION ${copy})
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 1 line)
  file(APPEND ${copy}/${file} "${line}\n")
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${copy} -P ${SOURCE_DIR}/arrows.cmake
                RESULT_VARIABLE result ERROR_VARIABLE said OUTPUT_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong arrows")
endif()
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 file)
  list(GET fields 2 why)
  if(NOT said MATCHES "${file}: [^\n]*${why}")
    message(FATAL_ERROR "the check did not refuse ${file} (${why}); it said:\n${said}")
  endif()
endforeach()
file(REMOVE_RECURSE ${copy})
