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

# quorvel_add_test(<name> LIBS <targets...> LABELS <labels...> [APP core|gui]
#                  [ENVIRONMENT <VAR=value...>] [FRENCH_RERUN <gtest filter>])
# One GoogleTest executable from every .cpp of the calling folder; each test case becomes a CTest
# test carrying the labels, so `ctest -L core` runs one area and `ctest -L postgres` one component.
# APP chooses the Qt application object that main() creates (default core). FRENCH_RERUN runs the
# matching tests once more under a French locale (decimal comma): what is stored must not follow
# the user's number format.
function(quorvel_add_test name)
  cmake_parse_arguments(ARG "" "APP;FRENCH_RERUN" "LIBS;LABELS;ENVIRONMENT" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP core)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorvel_test_main_${ARG_APP} GTest::gtest GTest::gmock)
  quorvel_apply_options(${name})
  set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;${ARG_ENVIRONMENT}")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${ARG_LABELS}"
               ENVIRONMENT "LC_ALL=C.UTF-8;LANG=C.UTF-8;${environment}")
  if(ARG_FRENCH_RERUN)
    gtest_discover_tests(${name}
      TEST_PREFIX "fr_FR."
      TEST_FILTER "${ARG_FRENCH_RERUN}"
      DISCOVERY_TIMEOUT 60
      PROPERTIES LABELS "${ARG_LABELS}"
                 ENVIRONMENT "LC_ALL=fr_FR.UTF-8;LANG=fr_FR.UTF-8;${environment}")
  endif()
endfunction()

# quorvel_add_catalogs(<target> SOURCE_DIR <dir> OUTPUT_DIR <dir> [ENDIANNESS little|big])
# Compiles every <SOURCE_DIR>/<language>/<domain>.po with msgfmt into
# <OUTPUT_DIR>/<language>/LC_MESSAGES/<domain>.mo, all built by the custom target <target>.
function(quorvel_add_catalogs target)
  cmake_parse_arguments(ARG "" "SOURCE_DIR;OUTPUT_DIR;ENDIANNESS" "" ${ARGN})
  if(NOT ARG_ENDIANNESS)
    set(ARG_ENDIANNESS little)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCE_DIR}/*/*.po)
  set(outputs)
  foreach(po ${sources})
    get_filename_component(domain ${po} NAME_WE)
    get_filename_component(language_dir ${po} DIRECTORY)
    get_filename_component(language ${language_dir} NAME)
    set(mo ${ARG_OUTPUT_DIR}/${language}/LC_MESSAGES/${domain}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}/${language}/LC_MESSAGES
      COMMAND ${MSGFMT_EXECUTABLE} --check --endianness=${ARG_ENDIANNESS} -o ${mo} ${po}
      DEPENDS ${po} VERBATIM)
    list(APPEND outputs ${mo})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
