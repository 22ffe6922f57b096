# Shared target helpers: every folder of platform/ and src/ is one library, every folder of tests/ one test program.

set(VK_ROOT ${CMAKE_SOURCE_DIR})

# Chart times and note paths must come out the same to the last bit on every machine.
set(VK_COMMON_FLAGS -Wall -Wextra -ffp-contract=off)
# Texts in the program are bytes of the Japanese system code page.
# clang only compiles literals as UTF-8: the fuzz build (clang) looks for crashes, not for text bytes.
# Every sanitizer report ends the run (no recovery), so that a report fails its fuzz target.
if(VK_FUZZ)
  set(VK_CHARSET_FLAGS)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
else()
  set(VK_CHARSET_FLAGS -finput-charset=UTF-8 -fexec-charset=CP932)
endif()

if(VK_SANITIZE AND VK_THREAD_SANITIZE)
  message(FATAL_ERROR "VK_SANITIZE and VK_THREAD_SANITIZE cannot be combined: configure one build tree for each")
endif()
if(VK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VK_THREAD_SANITIZE)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt.
function(vk_add_children)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# vk_system_code(<target>): the system's own code (src/) is compiled as CP932 and cannot include the libraries below
# the platform layer: a folder of stand-in headers in front of the real ones stops the build with a message.
function(vk_system_code target)
  target_compile_options(${target} PRIVATE ${VK_CHARSET_FLAGS})
  target_include_directories(${target} BEFORE PRIVATE ${VK_ROOT}/cmake/platform-only)
endfunction()

# vk_library(<name> [DEPS libs...] [PRIVATE_DEPS libs...])
# One static library of the *.cpp files of the current folder. A platform/ library sees only platform/ (and keeps
# its third-party libraries PRIVATE); a src/ library sees src/ and the platform headers.
function(vk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # The platform layer's literals are ASCII and it includes <chrono>, whose "µs" has no CP932 form; the system's own
  # code is compiled as CP932 and takes its time from the kit instead of <chrono>.
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${VK_ROOT}/platform/" platformAt)
  if(platformAt EQUAL 0)
    set(includes ${VK_ROOT})
  else()
    set(includes ${VK_ROOT} ${VK_ROOT}/src)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${includes})
    target_compile_options(${name} PRIVATE ${VK_COMMON_FLAGS})
    if(NOT platformAt EQUAL 0)
      vk_system_code(${name})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${includes})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
endfunction()

# vk_test(<name> [THREADED] [LIBS libs...] [ENV vars...] [TIMEOUT seconds])
# One GoogleTest program of the *.cpp files of the current folder, run through CTest. Tests and benchmarks link the
# kit's test seams (kit_testseams); nothing else does. THREADED marks a suite whose code runs on several threads (play
# mode, sound engine, network, kit): it carries the CTest label "threaded" and is built by the target threaded_tests,
# which the ThreadSanitizer stage of test.sh builds and runs alone.
function(vk_test name)
  cmake_parse_arguments(ARG "THREADED" "TIMEOUT" "LIBS;ENV" ${ARGN})
  find_package(GTest REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VK_COMMON_FLAGS} ${VK_CHARSET_FLAGS})
  target_include_directories(${name} PRIVATE ${VK_ROOT} ${VK_ROOT}/src ${VK_ROOT}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kit_testseams GTest::gtest GTest::gtest_main GTest::gmock
                                        Threads::Threads)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=suppressions=${VK_ROOT}/tests/lsan.supp;${ARG_ENV}")
  if(ARG_THREADED)
    set_property(TEST ${name} APPEND PROPERTY LABELS threaded)
    if(NOT TARGET threaded_tests)
      add_custom_target(threaded_tests)
    endif()
    add_dependencies(threaded_tests ${name})
  endif()
endfunction()

# vk_bench(<name> [LIBS libs...])
function(vk_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${VK_COMMON_FLAGS} ${VK_CHARSET_FLAGS})
  target_include_directories(${name} PRIVATE ${VK_ROOT} ${VK_ROOT}/src ${VK_ROOT}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kit_testseams benchmark::benchmark Threads::Threads)
endfunction()

# vk_fuzz(<name> SOURCE file LIBS libs...): a libFuzzer target, built only with VK_FUZZ (clang). Its seed files go in
# a folder fuzz/seeds/<name> beside the source; the program's log goes nowhere (FuzzTargetLog.cpp).
function(vk_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  if(VK_FUZZ)
    add_executable(${name} ${ARG_SOURCE} ${VK_ROOT}/tests/support/FuzzTargetLog.cpp)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_include_directories(${name} PRIVATE ${VK_ROOT} ${VK_ROOT}/src ${VK_ROOT}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} utility)
    if(NOT TARGET fuzz_all)
      add_custom_target(fuzz_all)
    endif()
    add_dependencies(fuzz_all ${name})
  endif()
endfunction()
