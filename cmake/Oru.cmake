# Small helpers so every folder's CMakeLists.txt stays a few lines long.

set(ORU_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)

# Qt makes every target position-independent (-fPIC). Nothing of ours is meant to be replaced at run time, so the
# compiler may inline and bind our own functions as it would in an executable (GCC otherwise calls even a one-line
# helper of the same file through its symbol).
add_compile_options(-fno-semantic-interposition)

if(ORU_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ORU_FUZZ)
  # Everything linked into a fuzz target must carry coverage instrumentation.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

macro(oru_add_present_subdirectories)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# Adds every direct child folder of DIR that has a CMakeLists.txt, in name order.
macro(oru_add_child_subdirectories dir)
  file(GLOB _oru_children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir} CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*/CMakeLists.txt)
  list(SORT _oru_children)
  foreach(child ${_oru_children})
    get_filename_component(_oru_child_dir ${child} DIRECTORY)
    add_subdirectory(${dir}/${_oru_child_dir})
  endforeach()
endmacro()

# oru_library(NAME <name> [SOURCES ...] [DEPS ...])
# Builds the static library oru_<name> from the given sources (default: every .cpp/.h beside it).
function(oru_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_library(oru_${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(oru_${ARG_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(oru_${ARG_NAME} PRIVATE ${ORU_WARNINGS})
  target_link_libraries(oru_${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# oru_program(NAME <name> SOURCES ... DEPS ...): an executable in build/<preset>/bin.
function(oru_program)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${ARG_NAME} PRIVATE ${ORU_WARNINGS})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
endfunction()

# oru_test(NAME <name> SOURCES ... DEPS ... [LABELS ...] [TIMEOUT seconds] [PREFIX text])
# A GoogleTest executable whose main creates a QApplication on the offscreen platform.
# PREFIX goes in front of every discovered test name (so `ctest -R <prefix>` selects the suite).
function(oru_test)
  cmake_parse_arguments(ARG "" "NAME;TIMEOUT;PREFIX" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests
                                                 ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${ARG_NAME} PRIVATE ${ORU_WARNINGS})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} oru_test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE ORU_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                 ORU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST TEST_PREFIX "${ARG_PREFIX}"
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${ARG_TIMEOUT} LABELS "${ARG_LABELS}")
endfunction()

# oru_fuzz(NAME <name> SOURCES ... DEPS ...): a libFuzzer target with its seed corpus in corpus/<name>.
# With ORU_FUZZ it links libFuzzer and its name goes to <build>/fuzz-targets.txt for scripts/fuzz; in a test build the
# same sources run every corpus file once (test fuzz_replay_<name>), so the targets keep building and kept
# reproducers keep passing.
function(oru_fuzz)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(ORU_FUZZ)
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
    set_property(GLOBAL APPEND PROPERTY ORU_FUZZ_TARGETS "${ARG_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${ARG_NAME}")
  elseif(ORU_BUILD_TESTS)
    if(NOT TARGET oru_fuzz_replay_main)
      add_library(oru_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES} $<TARGET_OBJECTS:oru_fuzz_replay_main>)
    add_test(NAME fuzz_replay_${ARG_NAME} COMMAND ${ARG_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${ARG_NAME})
    set_tests_properties(fuzz_replay_${ARG_NAME} PROPERTIES LABELS fuzz TIMEOUT 120
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  else()
    return()
  endif()
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/fuzz)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
endfunction()

# oru_fuzz_seeds(NAME <name> SOURCES ... DEPS ...): the program that writes an area's seed corpora.
function(oru_fuzz_seeds)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(ORU_FUZZ)
    oru_program(NAME ${ARG_NAME} SOURCES ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/seed_writer.h DEPS ${ARG_DEPS})
    target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/fuzz)
    target_compile_definitions(${ARG_NAME} PRIVATE ORU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY ORU_FUZZ_SEED_PROGRAMS "${ARG_NAME} ${CMAKE_CURRENT_SOURCE_DIR}/corpus")
  endif()
endfunction()

if(ORU_FUZZ)
  # Written once every folder has added its targets: "<target> <corpus folder>" and "<seed program> <corpus root>".
  function(_oru_write_fuzz_lists)
    get_property(targets GLOBAL PROPERTY ORU_FUZZ_TARGETS)
    list(JOIN targets "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}\n")
    get_property(programs GLOBAL PROPERTY ORU_FUZZ_SEED_PROGRAMS)
    list(JOIN programs "\n" text)
    file(WRITE ${CMAKE_BINARY_DIR}/fuzz-seed-programs.txt "${text}\n")
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _oru_write_fuzz_lists)
endif()

# oru_bench(NAME <name> SOURCES ... DEPS ...): a Google Benchmark executable.
function(oru_bench)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  target_compile_definitions(${ARG_NAME} PRIVATE ORU_BIN_DIR="${CMAKE_BINARY_DIR}/bin"
                                                 ORU_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
