# Shared build rules: one library per folder (platform/ folders as pieces of one shared
# library), its tests, fuzz targets and benchmarks.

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

# qx_module(<name> [DEPS <targets...>] [LIBS <libs...>] [TEST_LIBS <targets...>]
#           [REGISTER <header> <function>] [SOLO_TESTS <files...>])
# Builds every *.cpp of the current folder except *_test.cpp, *_fuzz.cpp, *_bench.cpp and
# *_testlib.cpp into the library <name>; *_test.cpp become the test program <name>_tests,
# each SOLO_TESTS file a test program of its own (<name>_<stem>), each *_testlib.cpp a
# loadable module for the tests (its path in <STEM>_PATH), *_fuzz.cpp one libFuzzer
# program each.
# A folder under platform/ is a piece of the one shared platform library: its objects go
# into qxplatform and <name> stands for that library. Elsewhere <name> is a static archive.
# REGISTER names the registration of the module's classes that its test programs call
# before any test runs, as the library's start-up does.
function(qx_module name)
  cmake_parse_arguments(QX "" "" "DEPS;LIBS;TEST_LIBS;REGISTER;SOLO_TESTS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(TRANSFORM QX_SOLO_TESTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set(lib_sources "")
  set(test_sources "")
  set(fuzz_sources "")
  set(testlib_sources "")
  foreach(src IN LISTS all_sources)
    if(src IN_LIST QX_SOLO_TESTS)
      continue()
    elseif(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(src MATCHES "_fuzz\\.cpp$")
      list(APPEND fuzz_sources ${src})
    elseif(src MATCHES "_testlib\\.cpp$")
      list(APPEND testlib_sources ${src})
    elseif(NOT src MATCHES "_bench\\.cpp$")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  qx_is_platform_piece(piece)
  if(piece)
    qx_platform_piece(${name} "${lib_sources}" "${QX_DEPS}" "${QX_LIBS}")
  else()
    add_library(${name} STATIC ${lib_sources})
    # The plug-in links the system's archives whole into a shared object.
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
    target_compile_options(${name} PRIVATE ${QX_WARNINGS})
    target_link_libraries(${name} PUBLIC ${QX_DEPS} ${QX_LIBS})
  endif()

  if(QX_FUZZ)
    foreach(src IN LISTS fuzz_sources)
      get_filename_component(stem ${src} NAME_WE)
      add_executable(${stem} ${src})
      target_compile_options(${stem} PRIVATE ${QX_WARNINGS})
      target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
      target_link_libraries(${stem} PRIVATE ${name})
      add_dependencies(fuzz ${stem})
    endforeach()
  elseif(QX_TESTS)
    set(programs "")
    if(test_sources)
      qx_test_program(${name}_tests ${name} "${test_sources}")
      list(APPEND programs ${name}_tests)
    endif()
    foreach(src IN LISTS QX_SOLO_TESTS)
      get_filename_component(stem ${src} NAME_WE)
      qx_test_program(${name}_${stem} ${name} "${src}")
      list(APPEND programs ${name}_${stem})
    endforeach()
    foreach(src IN LISTS testlib_sources)
      get_filename_component(stem ${src} NAME_WE)
      add_library(${stem} MODULE ${src})
      target_compile_options(${stem} PRIVATE ${QX_WARNINGS})
      target_link_libraries(${stem} PRIVATE ${name})
      string(TOUPPER ${stem} macro)
      foreach(program IN LISTS programs)
        add_dependencies(${program} ${stem})
        target_compile_definitions(${program} PRIVATE ${macro}_PATH="$<TARGET_FILE:${stem}>")
      endforeach()
    endforeach()
  endif()
endfunction()

# qx_daemon(<name> <source> <module>): the daemon <name> built from <source> over the
# library <module>; the module's test program is given its path in <NAME>_PATH.
function(qx_daemon name source module)
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE ${QX_WARNINGS})
  target_link_libraries(${name} PRIVATE ${module})
  if(TARGET ${module}_tests)
    string(TOUPPER ${name} macro)
    add_dependencies(${module}_tests ${name})
    target_compile_definitions(${module}_tests PRIVATE ${macro}_PATH="$<TARGET_FILE:${name}>")
  endif()
endfunction()

# Sets <out> when the current folder is a piece of platform/.
function(qx_is_platform_piece out)
  cmake_path(IS_PREFIX PLATFORM_ROOT_DIR "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE inside)
  set(${out} ${inside} PARENT_SCOPE)
endfunction()
set(PLATFORM_ROOT_DIR ${PROJECT_SOURCE_DIR}/platform)

# The objects of one piece go into qxplatform (made by platform/CMakeLists.txt); the
# piece's name is an interface target for what links it.
function(qx_platform_piece name sources deps libs)
  add_library(${name}_objects OBJECT ${sources})
  target_include_directories(${name}_objects PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_compile_options(${name}_objects PRIVATE ${QX_WARNINGS})
  target_link_libraries(${name}_objects PUBLIC ${libs})
  foreach(dep IN LISTS deps)
    # Usage requirements only: object libraries pass no objects on.
    target_link_libraries(${name}_objects PUBLIC ${dep}_objects)
  endforeach()
  target_link_libraries(qxplatform PRIVATE ${name}_objects)
  target_link_libraries(qxplatform PUBLIC ${libs})
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE qxplatform)
endfunction()

# qx_test_program(<program> <library> <sources>)
function(qx_test_program program library sources)
  add_executable(${program} ${sources})
  target_compile_options(${program} PRIVATE ${QX_WARNINGS})
  target_link_libraries(${program} PRIVATE ${library} ${QX_TEST_LIBS} GTest::gmock)
  if(QX_REGISTER)
    list(GET QX_REGISTER 0 QX_REGISTER_HEADER)
    list(GET QX_REGISTER 1 QX_REGISTER_FUNCTION)
    set(main ${CMAKE_CURRENT_BINARY_DIR}/${program}_main.cpp)
    set(QX_CMAKE_DIR ${QX_CMAKE_MODULE_DIR})
    configure_file(${QX_TEST_MAIN_TEMPLATE} ${main} @ONLY)
    target_sources(${program} PRIVATE ${main})
    target_link_libraries(${program} PRIVATE GTest::gtest)
  else()
    qx_plain_test_main(${program})
  endif()
  qx_discover_tests(${program} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "QX_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
set(QX_TEST_MAIN_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/TestMain.cpp.in)
set(QX_CMAKE_MODULE_DIR ${CMAKE_CURRENT_LIST_DIR})

# qx_plain_test_main(<program>): the main of a test program that registers nothing.
function(qx_plain_test_main program)
  target_sources(${program} PRIVATE ${QX_CMAKE_MODULE_DIR}/TestMainPlain.cpp)
  target_link_libraries(${program} PRIVATE GTest::gtest)
endfunction()

# qx_discover_tests(<program> [gtest_discover_tests options]): CTest runs each test alone.
function(qx_discover_tests program)
  gtest_discover_tests(${program} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES ${ARGN})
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
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")  # a platform piece: into the shared library
      target_link_libraries(${lib} PRIVATE platform_classes_objects)
      target_link_libraries(qxplatform PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    else()
      target_link_libraries(${lib} PRIVATE platform_classes)
      target_link_libraries(${target} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
    endif()
  endif()
endfunction()
