# Build helpers shared by every library and test of the project.

set(QUORVEL_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual)

function(quorvel_apply_options target)
  target_compile_options(${target} PRIVATE ${QUORVEL_WARNINGS})
  if(QUORVEL_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QUORVEL_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# quorvel_add_library(<name> DEPS <targets...>)
# Builds every .cpp/.h of the calling folder into the library quorvel_<name>. Headers are included
# from the project root ("framework/core/IniFile.h"), so a file's include says which layer it uses.
function(quorvel_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(quorvel_${name} STATIC ${sources})
  target_include_directories(quorvel_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(quorvel_${name} PUBLIC ${ARG_DEPS})
  quorvel_apply_options(quorvel_${name})
endfunction()

# quorvel_add_test(<name> LIBS <targets...> LABELS <labels...> [APP core|gui] [ENVIRONMENT <VAR=value...>])
# One GoogleTest executable from every .cpp of the calling folder; each test case becomes a CTest
# test carrying the labels, so `ctest -L core` runs one area and `ctest -L postgres` one component.
# APP chooses the Qt application object that main() creates (default core).
function(quorvel_add_test name)
  cmake_parse_arguments(ARG "" "APP" "LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP core)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorvel_test_main_${ARG_APP} GTest::gtest GTest::gmock)
  quorvel_apply_options(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;ASAN_OPTIONS=detect_leaks=0;${ARG_ENVIRONMENT}")
endfunction()
