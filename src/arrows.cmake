# The map of the code as the #include lines must follow it: each folder of src/ names the folders
# it may include directly, and may include whatever those may, down to the state. A header
# reached against the arrows fails the build (and the test that runs this on src/), with the
# file, the line and the arrow it would need.
#
#   cmake -DSOURCE_DIR=path/to/src -P arrows.cmake
cmake_minimum_required(VERSION 3.25)

set(arrows_state "")
set(arrows_model state)
# Geometry both the emulated screen and the charts draw by.
set(arrows_geometry "")
set(arrows_console geometry)
set(arrows_dialogue console state)
set(arrows_plot dialogue console state)
set(arrows_driver dialogue plot model console state)
# What is made of a run afterwards: the exact solution from the run state's data, and the charts.
set(arrows_analysis state)
set(arrows_chart analysis geometry state)
# The front ends know the console, never the run.
set(arrows_console/script console)
set(arrows_console/terminal console console/png)
# Pictures as PNG, for the screenshot and for a terminal that shows PNG images.
set(arrows_console/png console)
set(arrows_console/window console)
set(arrows_console/browser console)
# The app's portable core runs the program; only the native app and the page's main choose and
# link the front ends.
set(arrows_app driver analysis)
set(arrows_app/native app chart console/script console/terminal console/window console/png)
set(arrows_app/page app chart console/browser)
set(map_folders state model geometry console dialogue plot driver analysis chart console/script
    console/terminal console/window console/browser console/png app app/native app/page)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "arrows.cmake: give -DSOURCE_DIR=the src folder")
endif()

# Every folder a folder may include: itself and, through its arrows, everything below it.
foreach(folder IN LISTS map_folders)
  set(reach_${folder} ${folder})
  set(pending ${arrows_${folder}})
  while(pending)
    list(POP_FRONT pending next)
    if(NOT next IN_LIST reach_${folder})
      list(APPEND reach_${folder} ${next})
      list(APPEND pending ${arrows_${next}})
    endif()
  endwhile()
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.hpp)
list(SORT sources)
set(wrong "")
foreach(source IN LISTS sources)
  get_filename_component(folder ${source} DIRECTORY)
  if(NOT folder IN_LIST map_folders)
    string(APPEND wrong "  ${source}: its folder '${folder}' is not on the map\n")
    continue()
  endif()
  file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "include[ \t]*([\"<])([^\">]+)[\">]")
      continue()
    endif()
    set(quote ${CMAKE_MATCH_1})
    set(header ${CMAKE_MATCH_2})
    get_filename_component(header_folder ${header} DIRECTORY)
    string(REGEX REPLACE "/.*" "" top ${header})
    # A system or library header is none of ours: in angle brackets, outside our folders.
    if(quote STREQUAL "<" AND NOT top IN_LIST map_folders)
      continue()
    endif()
    if(NOT header_folder IN_LIST map_folders)
      string(APPEND wrong "  ${source}: includes \"${header}\", which is in no folder of the map\n")
    elseif(NOT header_folder IN_LIST reach_${folder})
      string(APPEND wrong
             "  ${source}: includes ${header}, but ${folder} has no arrow to ${header_folder}\n")
    endif()
  endforeach()
endforeach()

if(wrong)
  message(FATAL_ERROR "Include lines against the map of the code (src/arrows.cmake):\n${wrong}")
endif()
