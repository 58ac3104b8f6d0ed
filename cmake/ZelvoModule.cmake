# zelvo_module(NAME [LIBRARIES lib...])
# Declares the engine module of the current folder: an object library of every .cpp below it (nested
# folders without a CMakeLists.txt of their own belong to it). Libraries given here are linked into every
# program that links Zelvo::Engine.
function(zelvo_module name)
  cmake_parse_arguments(ARG "" "" "LIBRARIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/*.c")
  # A nested folder with a CMakeLists.txt of its own is a module of its own.
  file(GLOB_RECURSE nested_lists "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  foreach(nested IN LISTS nested_lists)
    get_filename_component(nested_dir "${nested}" DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${nested_dir}/")
  endforeach()
  set(target "zelvo_${name}")
  add_library(${target} OBJECT ${sources})
  target_link_libraries(${target} PUBLIC zelvo_common ${ARG_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY ZELVO_MODULES ${target})
  if(ARG_LIBRARIES)
    set_property(GLOBAL APPEND PROPERTY ZELVO_MODULE_LIBRARIES ${ARG_LIBRARIES})
  endif()
endfunction()

# Adds every immediate subfolder of DIR that holds a CMakeLists.txt, in name order.
function(zelvo_add_module_directories dir)
  if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
    return()
  endif()
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# zelvo_test_folder(DIR): one GoogleTest program per folder below Tests/ that holds .cpp files, named after
# the folder path (Tests/Serialize/TransferFunctions -> SerializeTransferFunctionsTests).
function(zelvo_test_folders root)
  file(GLOB_RECURSE all_tests CONFIGURE_DEPENDS "${root}/*.cpp")
  set(folders "")
  foreach(file IN LISTS all_tests)
    get_filename_component(folder "${file}" DIRECTORY)
    list(APPEND folders "${folder}")
  endforeach()
  list(REMOVE_DUPLICATES folders)
  list(SORT folders)
  # The environment each program's tests run in, one line a program ("NAME VARIABLE=value ..."), for the
  # runs of whole programs (scripts/run-shuffled.sh) to give them the same.
  set(program_environments "")
  foreach(folder IN LISTS folders)
    file(RELATIVE_PATH rel "${root}" "${folder}")
    if(rel STREQUAL "Support" OR rel MATCHES "^Support/")
      continue()
    endif()
    string(REPLACE "/" "" name "${rel}")
    file(GLOB sources CONFIGURE_DEPENDS "${folder}/*.cpp")
    add_executable(${name}Tests ${sources})
    target_link_libraries(${name}Tests PRIVATE Zelvo::Engine ZelvoTestSupport GTest::gtest GTest::gmock GTest::gtest_main)
    # Tests never reach the user's sound server or card (they would sound aloud, and the server's client
    # library starts threads of its own): the sound library's playback devices are its no-output ones.
    # Each property holds one value: the discovered tests take a list apart.
    set(environment ENVIRONMENT_MODIFICATION "ALSOFT_DRIVERS=set:null")
    set(line "${name}Tests ALSOFT_DRIVERS=null")
    if(ZELVO_SANITIZE AND name IN_LIST ZELVO_GL_TEST_PROGRAMS)
      # LeakSanitizer's exit-time scan crashes on the software rasterizer's worker threads.
      list(APPEND environment ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
      string(APPEND line " ASAN_OPTIONS=detect_leaks=0")
    endif()
    string(APPEND program_environments "${line}\n")
    # A build folder that has run no tests yet has no costs for ctest to order them by: the programs whose
    # tests play whole sessions start first, so that on few cores they do not run alone at the end.
    set(cost "")
    if(name IN_LIST ZELVO_LONG_TEST_PROGRAMS)
      set(cost COST 1000)
    endif()
    gtest_discover_tests(${name}Tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}"
                         PROPERTIES TIMEOUT 300 LABELS "${name}" ${environment} ${cost})
  endforeach()
  file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/ProgramEnvironments.txt" "${program_environments}")
endfunction()
