# SPDX-License-Identifier: GPL-3.0-or-later
# Runs include_direction.cmake on small src trees made here, one file each, and on the real tree: every
# kind of wrong include must fail and name the file, allowed ones must pass.
# cmake -DSOURCE=<the real src folder> -DWORK=<a scratch folder> -P include_direction_rows.cmake
set(check ${CMAKE_CURRENT_LIST_DIR}/include_direction.cmake)

# Each row: name | file in the tree | its include line | pass or fail.
set(rows
    "sibling layout includes lighting|ui/layout/u_a.h|#include \"ui/lighting/u_b.h\"|fail"
    "sibling lighting includes windows|ui/lighting/u_a.cpp|#include \"ui/windows/u_b.h\"|fail"
    "sibling windows includes layout by a relative path|ui/windows/u_a.cpp|#include \"../layout/u_b.h\"|fail"
    "session includes formats|session/u_a.h|#include \"formats/u_b.h\"|fail"
    "model includes formats|model/u_a.h|  #  include <formats/u_b.h>|fail"
    "formats includes render|formats/u_a.cpp|#include \"render/u_b.h\"|fail"
    "widgets include render|ui/widgets/u_a.cpp|#include \"render/u_b.h\"|fail"
    "widgets include common|ui/widgets/u_a.cpp|#include \"ui/common/u_b.h\"|fail"
    "layout includes platform|ui/layout/u_a.cpp|#include \"platform/u_b.h\"|fail"
    "an editor includes the main window|ui/lighting/u_a.cpp|#include \"ui/main/u_b.h\"|fail"
    "the tool includes widgets|tool/a.cpp|#include \"ui/widgets/u_b.h\"|fail"
    "a ui folder without a row|ui/u_a.h|#include \"session/u_b.h\"|fail"
    "a ui path that names no folder|ui/common/u_a.h|#include \"ui/u_b.h\"|fail"
    "a folder without a row|extra/u_a.h|#include <QString>|fail"
    "main includes an editor|ui/main/u_a.cpp|#include \"ui/layout/u_b.h\"|pass"
    "windows include render and platform|ui/windows/u_a.cpp|#include \"render/u_b.h\"|pass"
    "render includes formats|render/u_a.cpp|#include \"formats/u_b.h\"|pass"
    "a folder includes itself by a relative path|ui/layout/u_a.cpp|#include \"../layout/u_b.h\"|pass"
    "Qt headers with a folder|session/u_a.cpp|#include <QtCore/QString>|pass")

set(failures "")
set(index 0)
foreach(row IN LISTS rows)
  string(REPLACE "|" ";" parts "${row}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 line)
  list(GET parts 3 expect)
  math(EXPR index "${index} + 1")
  set(tree ${WORK}/tree${index})
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/${file} "// SPDX-License-Identifier: GPL-3.0-or-later\n${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${tree} -P ${check} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(expect STREQUAL "fail")
    string(FIND "${err}" "${file}" named)
    if(rc EQUAL 0 OR named EQUAL -1)
      list(APPEND failures "${name}: passed or did not name ${file}:\n${out}${err}")
    endif()
  elseif(NOT rc EQUAL 0)
    list(APPEND failures "${name}: failed:\n${err}")
  endif()
  file(REMOVE_RECURSE ${tree})
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -P ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  list(APPEND failures "the real tree: failed:\n${err}")
endif()

list(LENGTH failures count)
if(count GREATER 0)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${count} row(s) wrong:\n${text}")
endif()
list(LENGTH rows count)
message(STATUS "${count} rows and the real tree as expected")
