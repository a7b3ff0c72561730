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

add_library(ekranix_core STATIC ${EKRANIX_PORTABLE_SOURCES} ${EKRANIX_WINDOWS_SOURCES} ${EKRANIX_ICON_SOURCE})
target_include_directories(ekranix_core PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources)
# Windows 7 is the oldest system we run on: newer functions are looked up by name.
target_compile_definitions(ekranix_core PUBLIC _WIN32_WINNT=0x0601 WINVER=0x0601 NOMINMAX STRICT)
target_link_libraries(ekranix_core PUBLIC ekranix_deps ${windows_libraries})
target_link_options(ekranix_core PUBLIC ${static_flags})

add_executable(Ekranix WIN32 ${CMAKE_SOURCE_DIR}/src/app/main_win.cpp ${CMAKE_SOURCE_DIR}/resources/ekranix.rc)
target_link_libraries(Ekranix PRIVATE ekranix_core)
set_target_properties(Ekranix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(Ekranix PRIVATE -s)

# One Wine session for the whole test run; Windows tests take turns on its display.
set(session ${CMAKE_BINARY_DIR}/wine)
add_test(NAME wine.session.start COMMAND ${EKRANIX_HARNESS}/wine-session start ${session})
add_test(NAME wine.session.stop COMMAND ${EKRANIX_HARNESS}/wine-session stop ${session})
set_tests_properties(wine.session.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
set_tests_properties(wine.session.stop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
set(wine_test_environment
  "EKRANIX_SESSION=${session}"
  "EKRANIX_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "EKRANIX_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "EKRANIX_HARNESS=${EKRANIX_HARNESS}"
  "EKRANIX_EXE=${CMAKE_BINARY_DIR}/Ekranix.exe"
  "EKRANIX_DRIVER=${CMAKE_BINARY_DIR}/helpers/ekdriver.exe")
function(ekranix_wine_test name)
  add_test(NAME ${name} COMMAND ${EKRANIX_HARNESS}/wine-run ${ARGN})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine_display
    TIMEOUT 300 ENVIRONMENT "${wine_test_environment}")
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
  ekranix_wine_test(${name} wine $<TARGET_FILE:${target}>)
endforeach()

# End-to-end scripts drive Ekranix.exe as a user does.
file(GLOB e2e_scripts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*_test.sh)
foreach(script IN LISTS e2e_scripts)
  get_filename_component(stem ${script} NAME_WE)
  string(REGEX REPLACE "_test$" "" short ${stem})
  ekranix_wine_test(e2e.${short} bash ${script})
endforeach()

# The shipped file itself: its kind, its imports, its resources.
add_test(NAME build.executable COMMAND ${EKRANIX_HARNESS}/check-executable $<TARGET_FILE:Ekranix>)
