# SPDX-License-Identifier: GPL-3.0-or-later
# The folders of src and, for each, the folders its files may include besides its own. Data flows one way:
# app -> ui/main -> ui/layout, ui/lighting, ui/windows -> ui/common -> ui/widgets; below the ui come render,
# formats, model and session; platform asks the operating system and is reached only from the rows that
# name it. Siblings never include each other. src/CMakeLists.txt links each folder's library to exactly
# the folders of its row, and tests/include_direction.cmake fails on an include of any folder not in it,
# so the libraries and the check cannot drift apart.
set(QUILLMAP_FOLDER_ROWS
    "session:"
    "model: session"
    "formats: model session"
    "render: formats model session"
    "platform: session"
    "ui/widgets: session"
    "ui/common: ui/widgets platform formats model session"
    "ui/layout: ui/common ui/widgets formats model session"
    "ui/lighting: ui/common ui/widgets formats model session"
    "ui/windows: ui/common ui/widgets render platform formats model session"
    "ui/main: ui/layout ui/lighting ui/windows ui/common ui/widgets render platform formats model session"
    "app: ui/main ui/common ui/widgets render platform formats model session"
    "tool: render platform formats model session")

# The folders that have a row.
function(quillmap_folders out)
  set(folders "")
  foreach(row IN LISTS QUILLMAP_FOLDER_ROWS)
    string(REGEX REPLACE ":.*" "" folder "${row}")
    list(APPEND folders "${folder}")
  endforeach()
  set(${out} "${folders}" PARENT_SCOPE)
endfunction()

# The folders <folder> may include, or NOTFOUND when it has no row.
function(quillmap_folder_uses folder out)
  set(uses NOTFOUND)
  foreach(row IN LISTS QUILLMAP_FOLDER_ROWS)
    string(REGEX REPLACE ":.*" "" name "${row}")
    if(name STREQUAL folder)
      string(REGEX REPLACE "^[^:]*:" "" uses "${row}")
      string(STRIP "${uses}" uses)
      separate_arguments(uses UNIX_COMMAND "${uses}")
    endif()
  endforeach()
  set(${out} "${uses}" PARENT_SCOPE)
endfunction()
