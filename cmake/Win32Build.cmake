# Everything for 32-bit Windows: Ekranix.exe, the Windows tests and the e2e driver, all
# linked statically so that they need only the DLLs every Windows has.
set(deps ${CMAKE_SOURCE_DIR}/deps/i686)
set(mingw /usr/i686-w64-mingw32)
foreach(lib jpeg png16 gtest gtest_main gmock)
  if(NOT EXISTS ${deps}/lib/lib${lib}.a)
    message(FATAL_ERROR "${deps}/lib/lib${lib}.a is missing: run scripts/setup")
  endif()
endforeach()
add_library(ekranix_deps INTERFACE)
target_include_directories(ekranix_deps SYSTEM INTERFACE ${deps}/include)
target_link_libraries(ekranix_deps INTERFACE ${deps}/lib/libpng16.a ${deps}/lib/libjpeg.a ${mingw}/lib/libz.a)

set(windows_libraries user32 gdi32 comctl32 shell32 ole32 advapi32 uuid)
set(static_flags -static -static-libgcc -static-libstdc++)

# The version of project() in one place: a header for the .rc file and the program's texts,
# and the manifest, both written into the build folder.
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    set(version_${part} 0)
  else()
    set(version_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
set(EKRANIX_VERSION_NUMBERS "${version_MAJOR},${version_MINOR},${version_PATCH},${version_TWEAK}")
set(EKRANIX_VERSION_QUAD "${version_MAJOR}.${version_MINOR}.${version_PATCH}.${version_TWEAK}")
set(version_dir ${CMAKE_BINARY_DIR}/generated/version)
configure_file(${CMAKE_SOURCE_DIR}/resources/ekranix_version.h.in ${version_dir}/ekranix_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/ekranix.manifest.in ${version_dir}/ekranix.manifest @ONLY)

# The PE header every program of this tree gets, as a group of linker options each, with
# what turns the group off where the linker would otherwise give it by default (the
# build.executable tests link a small program without each group in turn):
#   tsaware        terminal-server aware: no per-user compatibility shims on terminal servers
#   large_address  large-address aware: 4 GiB of address space on 64-bit Windows, which the
#                  grab of an 8K screen and its image need
#   subsystem, os  version 6.1, Windows 7, the oldest system the manifest names; with 4.0
#                  Windows treats the program as one made before Vista
#   dynamicbase    address space layout randomisation, with the relocations kept
#   nxcompat       data execution prevention
#   timestamp      no link time in the header, so the same sources give the same file
set(pe_groups tsaware large_address subsystem os dynamicbase nxcompat timestamp)
set(pe_on_tsaware -Wl,--tsaware)
set(pe_on_large_address -Wl,--large-address-aware)
set(pe_on_subsystem -Wl,--major-subsystem-version,6 -Wl,--minor-subsystem-version,1)
set(pe_on_os -Wl,--major-os-version,6 -Wl,--minor-os-version,1)
set(pe_on_dynamicbase -Wl,--dynamicbase)
set(pe_off_dynamicbase -Wl,--disable-dynamicbase)
set(pe_on_nxcompat -Wl,--nxcompat)
set(pe_off_nxcompat -Wl,--disable-nxcompat)
set(pe_on_timestamp -Wl,--no-insert-timestamp)
set(pe_off_timestamp -Wl,--insert-timestamp)
set(pe_flags)
foreach(group IN LISTS pe_groups)
  list(APPEND pe_flags ${pe_on_${group}})
endforeach()
# The option check-executable names when the group is missing.
set(pe_check_tsaware --tsaware)
set(pe_check_large_address --large-address-aware)
set(pe_check_subsystem --major-subsystem-version)
set(pe_check_os --major-os-version)
set(pe_check_dynamicbase --dynamicbase)
set(pe_check_nxcompat --nxcompat)
set(pe_check_timestamp --no-insert-timestamp)

add_library(ekranix_core STATIC ${EKRANIX_PORTABLE_SOURCES} ${EKRANIX_WINDOWS_SOURCES} ${EKRANIX_ICON_SOURCE})
target_include_directories(ekranix_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources ${version_dir})
# Windows 7 is the oldest system we run on: newer functions are looked up by name.
target_compile_definitions(ekranix_core PUBLIC _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX STRICT)
target_link_libraries(ekranix_core PUBLIC ekranix_deps ${windows_libraries})
target_link_options(ekranix_core PUBLIC ${static_flags} ${pe_flags})

add_executable(Ekranix WIN32 ${CMAKE_SOURCE_DIR}/src/app/main_win.cpp ${CMAKE_SOURCE_DIR}/resources/ekranix.rc)
target_link_libraries(Ekranix PRIVATE ekranix_core)
set_target_properties(Ekranix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/ekranix.rc PROPERTIES OBJECT_DEPENDS
  "${version_dir}/ekranix_version.h;${version_dir}/ekranix.manifest;${CMAKE_SOURCE_DIR}/resources/camera.ico")
target_link_options(Ekranix PRIVATE -s)

# Every Windows test runs in a Wine session of its own, made and ended around it by wine-run:
# its own Xvfb display and its own prefix, a copy of one template prefix that the run makes
# first (or finds up to date). The tests run side by side.
set(wine_template ${CMAKE_BINARY_DIR}/wine-template)
add_test(NAME wine.template COMMAND ${EKRANIX_HARNESS}/wine-session template ${wine_template})
set_tests_properties(wine.template PROPERTIES FIXTURES_SETUP wine_template TIMEOUT 180)
# Two sessions from the template share nothing, and each ends what it started only.
add_test(NAME wine.sessions COMMAND ${EKRANIX_HARNESS}/check-wine-sessions ${wine_template})
set_tests_properties(wine.sessions PROPERTIES FIXTURES_REQUIRED wine_template TIMEOUT 300)
set(wine_test_environment
  "EKRANIX_SESSION="
  "EKRANIX_TEMPLATE=${wine_template}"
  "EKRANIX_SCRATCH=${CMAKE_BINARY_DIR}/sessions"
  "EKRANIX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "EKRANIX_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "EKRANIX_HARNESS=${EKRANIX_HARNESS}"
  "EKRANIX_EXE=${CMAKE_BINARY_DIR}/Ekranix.exe"
  "EKRANIX_DRIVER=${CMAKE_BINARY_DIR}/helpers/ekdriver.exe")
# ekranix_wine_test(NAME COMMAND...): COMMAND run by wine-run in a session of its own.
function(ekranix_wine_test name)
  add_test(NAME ${name} COMMAND ${EKRANIX_HARNESS}/wine-run ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_template TIMEOUT 300
    ENVIRONMENT "${wine_test_environment}")
endfunction()

# Code shared by the Windows tests and the helper programs.
file(GLOB support_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/support/*.cpp)
add_library(ekranix_test_support STATIC ${support_sources})
target_include_directories(ekranix_test_support PUBLIC ${CMAKE_SOURCE_DIR}/tests/win/support)
target_link_libraries(ekranix_test_support PUBLIC ekranix_core)

# Helper programs the tests start (a second process that presses keys, the e2e driver).
file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/helpers/*.cpp
     ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
set(helper_targets)
foreach(source IN LISTS helper_sources)
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ekranix_test_support)
  set_target_properties(${stem} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helpers)
  list(APPEND helper_targets ${stem})
endforeach()
# The e2e driver's commands, a file for each thing they do.
file(GLOB driver_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/driver/*.cpp)
target_sources(ekdriver PRIVATE ${driver_sources})
target_include_directories(ekdriver PRIVATE ${CMAKE_SOURCE_DIR}/tests/e2e/driver)

# A library planted beside a copy of the program under a system library's name
# (helpers/planted/dwmapi.dll), which marks its folder when loaded.
add_library(planted_dwmapi SHARED ${CMAKE_SOURCE_DIR}/tests/win/planted/planted_library.cpp)
set_target_properties(planted_dwmapi PROPERTIES OUTPUT_NAME dwmapi PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/helpers/planted)
target_link_options(planted_dwmapi PRIVATE -static -Wl,--kill-at)
list(APPEND helper_targets planted_dwmapi)

file(GLOB win_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/win/*_test.cpp)
foreach(source IN LISTS win_tests)
  ekranix_test_name(${source} win name)
  string(REPLACE "." "_" target ${name})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ekranix_test_support ${deps}/lib/libgmock.a
                        ${deps}/lib/libgtest_main.a ${deps}/lib/libgtest.a)
  target_include_directories(${target} SYSTEM PRIVATE ${deps}/include)
  if(helper_targets)
    add_dependencies(${target} ${helper_targets})
  endif()
  # A case named ..._InItsOwnSession is a test of its own, in a session of its own; the
  # other cases of the file share one. They are those that open Wine's file browser, after
  # which later input can end the session's shell and the programs on it, and those of its
  # folder browser.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  set(case_pattern "TEST(_F)?\\([ \t\r\n]*([A-Za-z0-9_]+),[ \t\r\n]*([A-Za-z0-9_]+)_InItsOwnSession\\)")
  string(REGEX MATCHALL "${case_pattern}" own_cases "${text}")
  # Each run writes its report, which wine-run reads when Wine itself fails at the end.
  set(report --gtest_output=xml:Z:${CMAKE_BINARY_DIR}/reports/${name})
  if(own_cases)
    ekranix_wine_test(${name} wine $<TARGET_FILE:${target}> --gtest_filter=-*_InItsOwnSession ${report}.xml)
  else()
    ekranix_wine_test(${name} wine $<TARGET_FILE:${target}> ${report}.xml)
  endif()
  foreach(case IN LISTS own_cases)
    string(REGEX REPLACE "${case_pattern}" "\\2.\\3" case ${case})
    string(REGEX REPLACE "^[^.]*\\." "" short ${case})
    ekranix_wine_test(${name}.${short} wine $<TARGET_FILE:${target}> --gtest_filter=${case}_InItsOwnSession
                      ${report}.${short}.xml)
  endforeach()
endforeach()

# End-to-end scripts drive Ekranix.exe as a user does.
file(GLOB e2e_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_test.sh)
foreach(script IN LISTS e2e_scripts)
  get_filename_component(stem ${script} NAME_WE)
  string(REGEX REPLACE "_test$" "" short ${stem})
  ekranix_wine_test(e2e.${short} bash ${script})
endforeach()
# The scripts give keys, messages, menu commands and gadgets by the code's names, which the
# driver takes from the headers (driver names); no number stands in their place, and each
# kind of number planted is found.
add_test(NAME e2e.names COMMAND ${EKRANIX_HARNESS}/check-e2e-names ${CMAKE_SOURCE_DIR})
add_test(NAME e2e.names.planted COMMAND ${EKRANIX_HARNESS}/check-e2e-names-planted ${CMAKE_SOURCE_DIR})

# The zip a user downloads: `make dist` writes dist/Ekranix-VERSION-win32.zip from this
# tree's Ekranix.exe (a release build, stripped); dist.unpacked makes it twice, unpacks it
# and runs the screenshot test on the unpacked program.
add_custom_target(dist
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/dist $<TARGET_FILE:Ekranix> ${PROJECT_VERSION}
          ${CMAKE_SOURCE_DIR}/dist/Ekranix-${PROJECT_VERSION}-win32.zip
  VERBATIM)
add_dependencies(dist Ekranix)
ekranix_wine_test(dist.unpacked bash ${CMAKE_SOURCE_DIR}/tests/dist/unpacked_test.sh)
set_property(TEST dist.unpacked APPEND PROPERTY ENVIRONMENT "EKRANIX_VERSION=${PROJECT_VERSION}"
  "EKRANIX_VERSION_QUAD=${EKRANIX_VERSION_QUAD}"
  "EKRANIX_SHOT_TEST=${CMAKE_SOURCE_DIR}/tests/e2e/screenshots_test.sh")

# The commands the README names, run as a user runs them, each making its own Wine sessions
# (copies of the template prefix, as every Windows test's are): make run without a display,
# the scripts that make the README's pictures (against the committed ones) and make bench
# in its short mode.
get_filename_component(build_top ${CMAKE_BINARY_DIR}/.. ABSOLUTE)
set(commands ${CMAKE_SOURCE_DIR}/tests/commands)
add_test(NAME command.run COMMAND bash ${commands}/run_test.sh ${build_top})
add_test(NAME command.pictures.menu_styles COMMAND bash ${commands}/pictures_test.sh ${build_top}
         menu-pictures menu-styles.png)
add_test(NAME command.pictures.settings_window COMMAND bash ${commands}/pictures_test.sh ${build_top}
         settings-picture settings-window.png)
add_test(NAME command.pictures.dpi COMMAND bash ${commands}/pictures_test.sh ${build_top}
         dpi-pictures menu-dpi.png settings-window-144dpi.png)
add_test(NAME command.bench COMMAND bash ${commands}/bench_test.sh ${build_top})
set_tests_properties(command.run command.pictures.menu_styles command.pictures.settings_window
  command.pictures.dpi command.bench PROPERTIES TIMEOUT 600 FIXTURES_REQUIRED wine_template
  ENVIRONMENT "EKRANIX_SESSION=;EKRANIX_TEMPLATE=${wine_template}")

# The shipped file itself: its kind, its imports, its resources, its header, its version.
add_test(NAME build.executable COMMAND ${EKRANIX_HARNESS}/check-executable $<TARGET_FILE:Ekranix>
         ${EKRANIX_VERSION_QUAD})
# No day of the build in it (libjpeg-turbo's build string is its release's day), so that the
# same sources give the same zip on any day; and each form of a day, planted, is found.
add_test(NAME build.executable.no_build_day COMMAND ${EKRANIX_HARNESS}/check-build-days
         $<TARGET_FILE:Ekranix> ${deps}/lib/libjpeg.a ${deps}/lib/libpng16.a)
# The About box names the libraries the program holds, and no other.
add_test(NAME build.executable.about_libraries COMMAND ${EKRANIX_HARNESS}/check-about-libraries
         $<TARGET_FILE:Ekranix>)
add_test(NAME build.executable.no_build_day.planted COMMAND ${EKRANIX_HARNESS}/check-build-days-planted
         $<TARGET_FILE:Ekranix>)

# That check tells a program linked without the options from one linked with them: a program
# of a few lines with Ekranix.exe's resources passes with every group (and -s), and fails,
# naming exactly what is missing, without one group, without -s, and without all of them.
add_library(plain_program_objects OBJECT ${EKRANIX_HARNESS}/plain_program.c ${CMAKE_SOURCE_DIR}/resources/ekranix.rc)
target_include_directories(plain_program_objects PRIVATE ${CMAKE_SOURCE_DIR}/resources ${version_dir})
set(pe_on_strip -s)
set(pe_check_strip -s)
foreach(case all ${pe_groups} strip any)
  set(flags)
  set(missing)
  foreach(group IN LISTS pe_groups ITEMS strip)
    if(case STREQUAL "all" OR (NOT case STREQUAL "any" AND NOT group STREQUAL case))
      list(APPEND flags ${pe_on_${group}})
    else()
      list(APPEND flags ${pe_off_${group}})
      list(APPEND missing ${pe_check_${group}})
    endif()
  endforeach()
  add_executable(plain_${case} WIN32 $<TARGET_OBJECTS:plain_program_objects>)
  target_link_options(plain_${case} PRIVATE ${flags})
  set_target_properties(plain_${case} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/plain)
  if(case STREQUAL "all")
    add_test(NAME build.executable.plain COMMAND ${EKRANIX_HARNESS}/check-executable $<TARGET_FILE:plain_${case}>
             ${EKRANIX_VERSION_QUAD})
  else()
    add_test(NAME build.executable.without_${case}
             COMMAND ${EKRANIX_HARNESS}/check-executable-rejects $<TARGET_FILE:plain_${case}> ${missing})
  endif()
endforeach()
