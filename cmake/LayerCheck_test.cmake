# Runs the layer check on small fixture trees, each holding one include that points the
# wrong way among allowed ones, and expects it to fail naming that line and no other.
set(cases
  "upward|platform/text/Dbcs.h:4: #include \"platform/ui/Forms.h\""
  "standin|services/host/Host.cpp:3: #include \"foundation/LibStrs.h\""
  "testonly|controls/QWForm.cpp:2: #include \"services/appserver/SlipHost.h\"")
set(failed 0)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 tree)
  list(GET parts 1 expected)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_CURRENT_LIST_DIR}/LayerCheck_fixtures/${tree}
            -P ${CMAKE_CURRENT_LIST_DIR}/LayerCheck.cmake
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "${expected}  -- " at)
  string(REGEX MATCHALL "\n[^\n]*:[0-9]+: #include" named "\n${out}")
  list(LENGTH named count)
  if(result EQUAL 0 OR at LESS 0 OR NOT count EQUAL 1)
    message("${tree}: expected a failure naming only\n  ${expected}\ngot (exit ${result}):\n${out}")
    set(failed 1)
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "the layer check missed or misnamed an offending include")
endif()
