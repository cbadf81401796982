# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file includes a folder it may not use, so a cycle between the folders
# cannot come back: ui/main uses ui/layout, ui/lighting and ui/windows; those use ui/common and
# ui/widgets; nothing below the ui includes it.
# cmake -DSOURCE=<the src folder> -P include_direction.cmake
if(NOT IS_DIRECTORY "${SOURCE}")
  message(FATAL_ERROR "SOURCE must name the src folder, not '${SOURCE}'")
endif()

set(wrong "")
set(checked 0)

# Every include of a file in one of the folders whose path starts with one of the prefixes.
function(forbid folders prefixes)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
    foreach(file IN LISTS files)
      math(EXPR checked "${checked} + 1")
      foreach(prefix IN LISTS prefixes)
        file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${prefix}")
        foreach(line IN LISTS lines)
          file(RELATIVE_PATH name "${SOURCE}" "${file}")
          list(APPEND wrong "${name}: ${line}")
        endforeach()
      endforeach()
    endforeach()
  endforeach()
  set(wrong "${wrong}" PARENT_SCOPE)
  set(checked ${checked} PARENT_SCOPE)
endfunction()

forbid("ui/layout;ui/lighting;ui/windows;ui/common;ui/widgets" "ui/main/")
forbid("ui/common;ui/widgets" "ui/layout/;ui/lighting/;ui/windows/")
forbid("ui/widgets" "ui/common/")
forbid("session;model;formats;render;platform" "ui/")

if(checked EQUAL 0)
  message(FATAL_ERROR "no source files found under ${SOURCE}")
endif()
list(LENGTH wrong count)
if(count GREATER 0)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "${count} include(s) against the folders' direction:\n  ${text}")
endif()
message(STATUS "${checked} files include only folders they may use")
