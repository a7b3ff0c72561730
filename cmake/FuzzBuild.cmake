# The parsers that take outside bytes, under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer. make test runs each fuzzer over its corpus once;
# make fuzz runs them for a bounded time.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
find_package(ZLIB REQUIRED)
set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

add_library(ekranix_portable STATIC ${EKRANIX_PORTABLE_SOURCES} ${EKRANIX_ICON_SOURCE})
target_include_directories(ekranix_portable PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources)
target_compile_options(ekranix_portable PUBLIC ${sanitizers} -fsanitize=fuzzer-no-link)
target_link_options(ekranix_portable PUBLIC ${sanitizers})
target_link_libraries(ekranix_portable PUBLIC JPEG::JPEG PNG::PNG ZLIB::ZLIB)

file(GLOB fuzzers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
foreach(source IN LISTS fuzzers)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_fuzz$" "" short ${stem})
  add_executable(${stem} ${source})
  target_link_libraries(${stem} PRIVATE ekranix_portable)
  target_link_options(${stem} PRIVATE -fsanitize=fuzzer)
  set(corpus ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${short})
  add_test(NAME fuzz.${short} COMMAND ${stem} -runs=0 ${corpus})
  set_tests_properties(fuzz.${short} PROPERTIES TIMEOUT 300)
endforeach()

# Unit tests of the code that runs threads and is made to fail on purpose (memory refused,
# writes refused), under the same sanitizers: a leak or a stray access fails them.
find_package(GTest REQUIRED)
find_package(Threads REQUIRED)
foreach(name helper_threads jpeg_encoder parallel_deflate png_encoder)
  add_executable(asan_${name} ${CMAKE_SOURCE_DIR}/tests/unit/${name}_test.cpp)
  target_link_libraries(asan_${name} PRIVATE ekranix_portable GTest::gtest_main Threads::Threads)
  add_test(NAME asan.${name} COMMAND asan_${name})
  set_tests_properties(asan.${name} PROPERTIES TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endforeach()

# make fuzz itself, each fuzzer for 2 s (scripts/fuzz).
get_filename_component(build_top ${CMAKE_BINARY_DIR}/.. ABSOLUTE)
add_test(NAME command.fuzz COMMAND bash ${CMAKE_SOURCE_DIR}/tests/commands/fuzz_test.sh ${build_top})
set_tests_properties(command.fuzz PROPERTIES TIMEOUT 300)
