# Checks that every #include of a source tree points down the order of the layers:
#   cmake -DROOT=<tree> -P LayerCheck.cmake
# Inside platform/ the pieces stand in the order below (a piece includes only itself and
# pieces before it; the files directly in platform/ stand above every piece); then come
# the system's folders, each on the ones before it and on the platform. services/ and
# demo/ stand on the platform (and on each other) only; of the system only tests may
# include them, to run against the stand-ins; a host among the stand-ins includes the
# plug-in's public header only. Fails naming every offending line.
if(NOT ROOT)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P LayerCheck.cmake")
endif()

set(order
  platform/text platform/rtl platform/classes platform/sys platform/automation
  platform/crypto platform/net platform/archive
  platform/graphics platform/xml platform/db platform/ui platform/dbctrls platform/qrep
  platform/designer platform/sqlbuilder platform
  foundation controls report/options report/layout reports plugin)
set(world services demo)

# The layer a path inside the tree belongs to: the longest entry of the order or the
# world that it starts with; "" when none.
function(layer_of path out)
  set(found "")
  foreach(layer IN LISTS order world)
    string(FIND "${path}/" "${layer}/" at)
    string(LENGTH "${layer}" length)
    string(LENGTH "${found}" best)
    if(at EQUAL 0 AND length GREATER best)
      set(found ${layer})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Why `file` (in layer `from`) may not include `target`; "" when it may.
function(violation file from target out)
  layer_of("${target}" to)
  set(reason "")
  list(FIND order "${from}" rank_from)
  list(FIND order "${to}" rank_to)
  list(FIND world "${to}" world_to)
  if(to STREQUAL "")
    # Not a folder of the tree (a system or generated header).
  elseif(rank_from GREATER_EQUAL 0 AND rank_to GREATER rank_from)
    set(reason "${from} stands below ${to}")
  elseif(rank_from GREATER_EQUAL 0 AND world_to GREATER_EQUAL 0)
    string(FIND "${from}" "platform" in_platform)
    if(in_platform EQUAL 0)
      set(reason "the platform uses nothing of ${to}")
    elseif(NOT file MATCHES "(_test\\.cpp|_testsupport\\.h|TestSupport\\.h)$")
      set(reason "only tests of the system use the stand-ins of ${to}")
    endif()
  elseif(rank_from LESS 0 AND target STREQUAL "plugin/DLLBaseCtrller.h")
    # The plug-in's public boundary: hosts build against it.
  elseif(rank_from LESS 0 AND rank_to GREATER_EQUAL 0 AND NOT to MATCHES "^platform")
    set(reason "${from} uses the platform only, not ${to}")
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()

set(tops "")
foreach(layer IN LISTS order world)
  string(REGEX REPLACE "/.*" "" top "${layer}")
  list(APPEND tops ${top})
endforeach()
list(REMOVE_DUPLICATES tops)

set(failures 0)
set(checked 0)
foreach(top IN LISTS tops)
  if(NOT IS_DIRECTORY "${ROOT}/${top}")
    continue()
  endif()
  file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/${top}/*.h" "${ROOT}/${top}/*.cpp" "${ROOT}/${top}/*.inc")
  foreach(file IN LISTS files)
    get_filename_component(dir "${file}" DIRECTORY)
    layer_of("${dir}" from)
    file(READ "${ROOT}/${file}" content)
    if(NOT content MATCHES "#[ \t]*include")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    # One list element per line: characters that lists treat specially are masked.
    string(REPLACE "\\" "/" content "${content}")
    string(REPLACE ";" "," content "${content}")
    string(REPLACE "[" "(" content "${content}")
    string(REPLACE "]" ")" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    set(number 0)
    foreach(line IN LISTS lines)
      math(EXPR number "${number} + 1")
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
        violation("${file}" "${from}" "${CMAKE_MATCH_1}" reason)
        if(reason)
          string(STRIP "${line}" text)
          message("${file}:${number}: ${text}  -- ${reason}")
          math(EXPR failures "${failures} + 1")
        endif()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} include(s) point up the order of the layers")
endif()
message("layer check: ${checked} files, every include points down")
