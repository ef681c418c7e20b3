# One static library per module: sm_<layer>_<module>, e.g. sm_platform_core.
# Includes are always rooted at the repository: #include "platform/core/object.h".

set(SM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
if(SM_WERROR)
  list(APPEND SM_WARNINGS -Werror)
endif()
if(SM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # The sanitizers' instrumentation makes g++ 12's flow analysis report uninitialised values inside the standard
  # library (std::regex, std::function) that the plain build never sees.
  list(APPEND SM_WARNINGS -Wno-maybe-uninitialized)
endif()

if(SM_TSAN)
  # ThreadSanitizer for the soft-body solver's worker threads (./test --tsan).
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(SM_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# SM_ASSERT (platform/core/assert.h) checks in Debug and sanitizer builds. The sanitizer build also validates every
# world after every frame (World::Validate), so that the whole suite, the game run by the end-to-end tests included,
# checks the engine's structures as it plays.
option(SM_VALIDATE_FRAMES "Validate every world after every frame (default: on in the sanitizer build)" ${SM_SANITIZE})
if(SM_SANITIZE OR SM_VALIDATE_FRAMES OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  add_compile_definitions(SM_ASSERTIONS=1)
endif()
if(SM_VALIDATE_FRAMES)
  add_compile_definitions(SM_VALIDATE_FRAMES=1)
endif()

# sm_module(<layer> <name> SOURCES ... [DEPS ...])
function(sm_module layer name)
  cmake_parse_arguments(M "" "" "SOURCES;DEPS" ${ARGN})
  set(target sm_${layer}_${name})
  add_library(${target} STATIC ${M_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${SM_WARNINGS})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
  set_property(GLOBAL APPEND PROPERTY SM_${layer}_MODULES ${target})
endfunction()

# sm_layer(<layer>): an interface target named after the layer linking all its modules.
function(sm_layer layer)
  get_property(mods GLOBAL PROPERTY SM_${layer}_MODULES)
  add_library(${layer} INTERFACE)
  target_link_libraries(${layer} INTERFACE ${mods})
endfunction()

# sm_test(<name> LABEL <label> SOURCES ... DEPS ...): a GoogleTest binary registered with CTest.
function(sm_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${SM_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE SM_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gmock Threads::Threads)
  if(NOT TARGET sm_test_main_lib)
    message(FATAL_ERROR "sm_test: tests/support must be added first")
  endif()
  target_link_libraries(${name} PRIVATE sm_test_main_lib)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_AUDIODRIVER=dummy")
endfunction()

# sm_bench(<name> SOURCES ... DEPS ...)
function(sm_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_compile_options(${name} PRIVATE ${SM_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${B_DEPS} sm_bench_support benchmark::benchmark)
endfunction()

# Adds the listed subdirectories that exist, in order (modules are built by different hands).
macro(sm_add_existing)
  foreach(dir ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()
