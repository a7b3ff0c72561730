# The portable code built natively: unit tests and benchmarks.
find_package(GTest REQUIRED)
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
find_package(benchmark QUIET)
find_package(Threads REQUIRED)

add_library(ekranix_portable STATIC ${EKRANIX_PORTABLE_SOURCES} ${EKRANIX_ICON_SOURCE})
target_include_directories(ekranix_portable PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources)
target_link_libraries(ekranix_portable PUBLIC JPEG::JPEG PNG::PNG ZLIB::ZLIB)

# A test that needs its fixtures finds them through EKRANIX_SOURCE_DIR.
file(GLOB unit_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
foreach(source IN LISTS unit_tests)
  ekranix_test_name(${source} unit name)
  string(REPLACE "." "_" target ${name})
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE ekranix_portable GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES TIMEOUT 300
    ENVIRONMENT "EKRANIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};EKRANIX_BINARY_DIR=${CMAKE_BINARY_DIR}")
endforeach()

# Tools the repository runs on the host (the icon generator).
file(GLOB tool_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(source IN LISTS tool_sources)
  get_filename_component(stem ${source} NAME_WE)
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ekranix_portable)
endforeach()

# Benchmarks: make bench runs them; they are not tests.
if(benchmark_FOUND)
  file(GLOB bench_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
  foreach(source IN LISTS bench_sources)
    get_filename_component(stem ${source} NAME_WE)
    add_executable(${stem} ${source})
    target_link_libraries(${stem} PRIVATE ekranix_portable benchmark::benchmark Threads::Threads)
  endforeach()
endif()

add_test(NAME build.layers COMMAND ${EKRANIX_HARNESS}/check-layers ${CMAKE_SOURCE_DIR}/src)
# Each kind of wrong include, planted into a copy of the sources, makes that check fail.
add_test(NAME build.layers.planted COMMAND ${EKRANIX_HARNESS}/check-layers-planted ${CMAKE_SOURCE_DIR}/src)
add_test(NAME build.wine_run_report COMMAND ${EKRANIX_HARNESS}/check-wine-run-judge)
# The table of numbered objects in docs/architecture.md against the sources, and each way the
# two can part, planted into a copy, making that check fail.
add_test(NAME build.object_map COMMAND ${EKRANIX_HARNESS}/check-object-map ${CMAKE_SOURCE_DIR})
add_test(NAME build.object_map.planted COMMAND ${EKRANIX_HARNESS}/check-object-map-planted ${CMAKE_SOURCE_DIR})
