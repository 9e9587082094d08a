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

# quorvel_add_library(<name> [RECURSE] DEPS <targets...>)
# Builds every .cpp/.h of the calling folder (with RECURSE, of its sub-folders too) into the
# library quorvel_<name>. Headers are included from the project root ("framework/core/IniFile.h"),
# so a file's include says which layer (and which room of a layer) it uses.
function(quorvel_add_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(quorvel_${name} STATIC ${sources})
  target_include_directories(quorvel_${name} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(quorvel_${name} PUBLIC ${ARG_DEPS})
  quorvel_apply_options(quorvel_${name})
endfunction()

# The throw-away PostgreSQL cluster of the tests (tests/support/postgres-test-server.sh).
set(QUORVEL_PG_TEST_DIR ${PROJECT_BINARY_DIR}/pgtest)
# The throw-away CUPS scheduler of the printing tests (tests/support/cups-test-server.sh).
set(QUORVEL_CUPS_TEST_DIR ${PROJECT_BINARY_DIR}/cupstest)

# quorvel_add_test(<name> LIBS <targets...> LABELS <labels...> [APP core|gui]
#                  [ENVIRONMENT <VAR=value...>] [FRENCH_RERUN <gtest filter>]
#                  [FIXTURES postgres|cups...]
#                  [POSTGRES_TESTS <gtest patterns...>] [CUPS_TESTS <gtest patterns...>])
# One GoogleTest executable from every .cpp of the calling folder; each test case becomes a CTest
# test carrying the labels, so `ctest -L core` runs one area and `ctest -L postgres` one component.
# APP chooses the Qt application object that main() creates (default core). FRENCH_RERUN runs the
# matching tests once more under a French locale (decimal comma): what is stored must not follow
# the user's number format. FIXTURES postgres runs the tests against the test cluster, whose
# folder they find in QV_TEST_PG_DIR; FIXTURES cups against the test scheduler, whose folder they
# find in QV_TEST_CUPS_DIR (CUPS_SERVER is theirs to set from it: test discovery has no scheduler).
# POSTGRES_TESTS and CUPS_TESTS name, by gtest patterns ("Suite.*", "*/PostgreSQL"), the tests that
# use the server; the others neither wait for it nor see its folder. Without them every test of
# the executable uses it.
# gtest_discover_tests splits list-valued PROPERTIES into separate words (CMake 3.25), which
# leaves a second label or environment entry as a stray property. So the labels, environment and
# fixtures of the tests named in <list_variable> are set by a script that CTest runs after it has
# read the discovered tests. For each of <fixtures>, <folders> holds the environment entry that
# names its folder and <users> the gtest filter of the tests that use it, matched after <prefix>.
function(quorvel_set_discovered_test_properties list_variable prefix labels environment fixtures
         folders users)
  string(CONCAT content
    "foreach(test IN LISTS ${list_variable})\n"
    # A parameterised test's name ends in a comment with its parameter.
    "  string(REGEX REPLACE \" +#.*\" \"\" name \"\${test}\")\n"
    "  set(environment [==[${environment}]==])\n"
    "  set(fixtures)\n"
    "  set(lock)\n")
  foreach(fixture folder filter IN ZIP_LISTS fixtures folders users)
    quorvel_test_filter_regex("${filter}" "${prefix}" regex)
    string(APPEND content
      "  if(name MATCHES [==[${regex}]==])\n"
      "    list(APPEND fixtures ${fixture})\n"
      "    list(APPEND environment [==[${folder}]==])\n")
    # The scheduler's queues each pass jobs to one listening port: one test at a time may use them.
    if(fixture STREQUAL "cups")
      string(APPEND content "    set(lock cups)\n")
    endif()
    string(APPEND content "  endif()\n")
  endforeach()
  string(APPEND content
    "  set_tests_properties(\"\${test}\" PROPERTIES\n"
    "    LABELS [==[${labels}]==]\n"
    "    ENVIRONMENT \"\${environment}\")\n"
    "  if(fixtures)\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES FIXTURES_REQUIRED \"\${fixtures}\")\n"
    "  endif()\n"
    "  if(lock)\n"
    "    set_tests_properties(\"\${test}\" PROPERTIES RESOURCE_LOCK \${lock})\n"
    "  endif()\n"
    "endforeach()\n")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${list_variable}_properties.cmake)
  file(WRITE ${script} "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# The regular expression of the CTest names, after <prefix>, that a gtest filter matches. Test
# names hold letters, digits, '_', '.' and '/', so only '.' needs escaping besides the filter's own
# '*', '?' and ':'.
function(quorvel_test_filter_regex filter prefix out)
  string(REPLACE "." "\\." filter "${filter}")
  string(REPLACE "*" ".*" filter "${filter}")
  string(REPLACE "?" "." filter "${filter}")
  string(REPLACE ":" "|" filter "${filter}")
  string(REPLACE "." "\\." prefix "${prefix}")
  set(${out} "^${prefix}(${filter})$" PARENT_SCOPE)
endfunction()

function(quorvel_add_test name)
  cmake_parse_arguments(ARG "" "APP;FRENCH_RERUN"
                        "LIBS;LABELS;ENVIRONMENT;FIXTURES;POSTGRES_TESTS;CUPS_TESTS" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP core)
  endif()
  if(NOT ARG_POSTGRES_TESTS)
    set(ARG_POSTGRES_TESTS "*")
  endif()
  if(NOT ARG_CUPS_TESTS)
    set(ARG_CUPS_TESTS "*")
  endif()
  set(fixtures)
  set(folders)
  set(users)
  if("postgres" IN_LIST ARG_FIXTURES)
    list(APPEND ARG_LABELS postgres)
    list(APPEND fixtures postgres)
    list(APPEND folders "QV_TEST_PG_DIR=${QUORVEL_PG_TEST_DIR}")
    list(JOIN ARG_POSTGRES_TESTS ":" filter)
    list(APPEND users "${filter}")
  endif()
  if("cups" IN_LIST ARG_FIXTURES)
    list(APPEND ARG_LABELS cups)
    list(APPEND fixtures cups)
    list(APPEND folders "QV_TEST_CUPS_DIR=${QUORVEL_CUPS_TEST_DIR}")
    list(JOIN ARG_CUPS_TESTS ":" filter)
    list(APPEND users "${filter}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} quorvel_test_main_${ARG_APP} GTest::gtest GTest::gmock)
  quorvel_apply_options(${name})
  set(environment "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=0;${ARG_ENVIRONMENT}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  quorvel_set_discovered_test_properties(${name}_TESTS "" "${ARG_LABELS}"
    "LC_ALL=C.UTF-8;LANG=C.UTF-8;${environment}" "${fixtures}" "${folders}" "${users}")
  if(ARG_FRENCH_RERUN)
    gtest_discover_tests(${name}
      TEST_PREFIX "fr_FR."
      TEST_FILTER "${ARG_FRENCH_RERUN}"
      DISCOVERY_TIMEOUT 60
      TEST_LIST ${name}_FRENCH_TESTS)
    quorvel_set_discovered_test_properties(${name}_FRENCH_TESTS "fr_FR." "${ARG_LABELS}"
      "LC_ALL=fr_FR.UTF-8;LANG=fr_FR.UTF-8;${environment}" "${fixtures}" "${folders}" "${users}")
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
