# Shared build rules: one static library per folder, its tests, fuzz targets and benchmarks.

set(QX_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # -Wrestrict gives false positives inside libstdc++'s string code at -O2 (GCC 12).
  list(APPEND QX_WARNINGS -Wshadow=local -Wno-restrict)
endif()
if(QX_WERROR)
  list(APPEND QX_WARNINGS -Werror)
endif()

if(QX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "QX_FUZZ needs clang (configure with CXX=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(fuzz)
elseif(QX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# qx_module(<name> [DEPS <targets...>] [LIBS <libs...>])
# Builds every *.cpp of the current folder except *_test.cpp, *_fuzz.cpp and *_bench.cpp
# into the static library <name>; *_test.cpp become the test program <name>_tests and
# *_fuzz.cpp one libFuzzer program each.
function(qx_module name)
  cmake_parse_arguments(QX "" "" "DEPS;LIBS;TEST_LIBS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources "")
  set(test_sources "")
  set(fuzz_sources "")
  foreach(src IN LISTS all_sources)
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    elseif(NOT src MATCHES "_bench\\.cpp$")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  add_library(${name} STATIC ${lib_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  target_link_libraries(${name} PUBLIC ${QX_DEPS} ${QX_LIBS})

  if(QX_FUZZ)
    foreach(src IN LISTS fuzz_sources)
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${stem} ${src})
      target_compile_options(${stem} PRIVATE ${QX_WARNINGS})
      target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${stem} PRIVATE ${name})
      add_dependencies(fuzz ${stem})
    endforeach()
  elseif(QX_TESTS AND test_sources)
    add_executable(${name}_tests ${test_sources})
    target_compile_options(${name}_tests PRIVATE ${QX_WARNINGS})
    target_link_libraries(${name}_tests PRIVATE ${name} ${QX_TEST_LIBS} GTest::gmock GTest::gtest_main)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT "QX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endif()
endfunction()

# qx_form_resources(<target> <files...>)
# Form texts (UTF-8 .dfm files beside their unit) converted to code page 936 at build
# time and built into <target>, each registered for FindFormResource under the class
# name of its first "object Name: TClass" line (or its file stem).
set(QX_FORM_RESOURCE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/FormResource.cmake)
function(qx_form_resources target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/form_resources)
  set(generated "")
  foreach(file IN LISTS ARGN)
    get_filename_component(source ${file} ABSOLUTE)
    get_filename_component(stem ${file} NAME_WE)
    set(converted ${dir}/${stem}.dfm936)
    set(cpp ${dir}/${stem}_dfm.cpp)
    add_custom_command(OUTPUT ${cpp}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND iconv -f UTF-8 -t CP936 -o ${converted} ${source}
      COMMAND ${CMAKE_COMMAND} -DIN=${converted} -DOUT=${cpp} -DSTEM=${stem} -P ${QX_FORM_RESOURCE_SCRIPT}
      DEPENDS ${source} ${QX_FORM_RESOURCE_SCRIPT}
      COMMENT "Form resource ${file}"
      VERBATIM)
    list(APPEND generated ${cpp})
  endforeach()
  # Nothing refers to the registrations by name: link them whole.
  set(lib ${target}_form_resources)
  if(TARGET ${lib})
    target_sources(${lib} PRIVATE ${generated})
  else()
    add_library(${lib} STATIC ${generated})
    target_link_libraries(${lib} PRIVATE platform_classes)
    target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  endif()
endfunction()
