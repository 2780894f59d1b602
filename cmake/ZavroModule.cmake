# One static library per source folder: every .cpp/.h/.ui below the folder belongs to it,
# so adding a file needs no edit here.
function(zavro_module name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${dir})
endfunction()

# One test executable per folder of tests/, registered with CTest; ARGN are extra
# libraries. Tests run on Qt's offscreen platform; a test stuck in a modal window is stopped
# after 15 minutes instead of holding the whole run.
function(zavro_test name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;ENGINES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} zavro_testsupport GTest::gtest GTest::gmock)
  set(env "QT_QPA_PLATFORM=offscreen;ZAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LC_ALL=C.UTF-8;TZ=UTC")
  if(ARG_ENGINES)
    foreach(engine ${ARG_ENGINES})
      add_test(NAME ${name}.${engine} COMMAND ${name})
      set_tests_properties(${name}.${engine} PROPERTIES ENVIRONMENT "${env};ZAVRO_TEST_ENGINE=${engine}"
                           TIMEOUT 900)
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  endif()
endfunction()
