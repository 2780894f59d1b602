# One static library per source folder: every .cpp/.h/.ui below the folder belongs to it,
# except the subfolders that are libraries of their own (a subsystem's engine/), so adding a
# file needs no edit here.
#
# With ZAVRO_PCH on, every library and test compiles against precompiled headers (cmake/PrecompiledHeaders.cmake):
# PCH names the set, and the first target of a set builds it for all the others.
#
# UNITY compiles the folder's files in batches of ZAVRO_UNITY_BATCH files, one compile per
# batch: the Qt headers that every file includes are then read once per batch instead of once
# per file (only for folders whose files declare no two file-local names alike).
option(ZAVRO_UNITY "Compile the source and test folders marked UNITY in batches" ON)
set(ZAVRO_UNITY_BATCH 8 CACHE STRING "Files compiled together in one batch")
function(zavro_unity target)
  if(ZAVRO_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ZAVRO_UNITY_BATCH})
    # A class of a file's unnamed namespace is a class of that file alone; in a batch the
    # file is included, and the compiler would take it for a header's class.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

function(zavro_module name dir)
  cmake_parse_arguments(ARG "UNITY" "PCH" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  # A subfolder that is a library of its own (a subsystem's engine/) is declared first, below
  # the folder's library, and its files are left out here.
  get_filename_component(full ${CMAKE_CURRENT_SOURCE_DIR}/${dir} ABSOLUTE)
  get_property(declared GLOBAL PROPERTY ZAVRO_MODULE_DIRS)
  foreach(other ${declared})
    string(FIND "${full}/" "${other}/" inOther)
    if(inOther EQUAL 0)
      message(FATAL_ERROR "${dir}: declare it before the library of its parent folder ${other}")
    endif()
    string(FIND "${other}/" "${full}/" inThis)
    if(inThis EQUAL 0)
      list(FILTER sources EXCLUDE REGEX "^${other}/")
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY ZAVRO_MODULE_DIRS ${full})
  if(NOT sources)
    # a folder whose files are all in its engine so far
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  set_target_properties(${name} PROPERTIES AUTOUIC_SEARCH_PATHS ${dir})
  # A window built on a form inherits the form's generated class, so its header includes the
  # generated header: the library's users find it here.
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/include)
  # The windows that the library declares for callers below it or beside it (an engine after
  # its commit, another subsystem's window: core/WindowRequests.h) are declared when the
  # program starts: every program linked with the library keeps the file that declares them.
  file(GLOB requests ${dir}/*WindowRequests.cpp)
  if(requests)
    target_link_options(${name} INTERFACE "LINKER:--undefined=${name}_window_requests")
  endif()
  if(NOT ARG_PCH)
    set(ARG_PCH widgets)
  endif()
  zavro_precompile(${name} ${ARG_PCH})
  if(ARG_UNITY)
    zavro_unity(${name})
  endif()
endfunction()

# One library per folder of src/platform, named zavro_platform_<folder>; adding a folder
# (platform/report, platform/office …) is one call. `zavro_platform` stands for all of
# them, for the code above the platform.
function(zavro_platform_library folder)
  cmake_parse_arguments(ARG "UNITY" "PCH" "DEPS" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH widgets)
  endif()
  set(unity)
  if(ARG_UNITY)
    set(unity UNITY)
  endif()
  zavro_module(zavro_platform_${folder} platform/${folder} DEPS ${ARG_DEPS} PCH ${ARG_PCH} ${unity})
  if(NOT TARGET zavro_platform)
    add_library(zavro_platform INTERFACE)
  endif()
  target_link_libraries(zavro_platform INTERFACE zavro_platform_${folder})
endfunction()

# One test executable per folder of tests/, registered with CTest. DEPS are the libraries
# the tests need (only those: a platform test links only the platform library it tests);
# SUPPORT is the test support library with the program's `main` (zavro_testsupport by
# default, zavro_testsupport_platform for the platform's own tests). Tests run on Qt's
# offscreen platform; a test stuck in a modal window is stopped after 15 minutes instead of
# holding the whole run. UNITY compiles the folder's test files in batches (zavro_unity).
# SHARDS n runs a long suite as n processes per engine (GoogleTest's sharding), side by side.
function(zavro_test name dir)
  cmake_parse_arguments(ARG "UNITY" "SUPPORT;SHARDS" "DEPS;ENGINES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT sources)
    return()
  endif()
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT zavro_testsupport)
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ${ARG_SUPPORT} GTest::gtest GTest::gmock)
  if(ARG_SUPPORT STREQUAL "zavro_testsupport_engines")
    zavro_test_code(${name} enginetests)
  else()
    zavro_test_code(${name})
  endif()
  if(ARG_UNITY)
    zavro_unity(${name})
  endif()
  set(env "QT_QPA_PLATFORM=offscreen;ZAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR};LC_ALL=C.UTF-8;TZ=UTC")
  if(ARG_ENGINES)
    foreach(engine ${ARG_ENGINES})
      if(ARG_SHARDS GREATER 1)
        # a long suite runs as that many processes, each with its own installation, side by side
        math(EXPR last "${ARG_SHARDS} - 1")
        foreach(shard RANGE ${last})
          add_test(NAME ${name}.${engine}.${shard} COMMAND ${name})
          set_tests_properties(${name}.${engine}.${shard} PROPERTIES ENVIRONMENT
            "${env};ZAVRO_TEST_ENGINE=${engine};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}" TIMEOUT 900)
        endforeach()
      else()
        add_test(NAME ${name}.${engine} COMMAND ${name})
        set_tests_properties(${name}.${engine} PROPERTIES ENVIRONMENT "${env};ZAVRO_TEST_ENGINE=${engine}"
                             TIMEOUT 900)
      endif()
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 900)
  endif()
endfunction()

# The tests' own code (support libraries and test executables): the tests' precompiled
# headers, light optimisation, which halves the compile time of the assertion-heavy test
# files, and line tables only as debug information (enough for a failing test's backtrace);
# the code under test keeps the build type's optimisation and full debug information.
# The tests linked without Qt's widgets use the set without widget headers (SET enginetests).
function(zavro_test_code target)
  set(set tests)
  if(ARGC GREATER 1)
    set(set ${ARGV1})
  endif()
  target_compile_options(${target} PRIVATE -Og $<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
  # a failing assertion shows Qt's texts, variants and dates as text (tests/support/QtValuePrinters.h)
  target_compile_options(${target} PRIVATE
    "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/support/QtValuePrinters.h")
  zavro_precompile(${target} ${set})
endfunction()
