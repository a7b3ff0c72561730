# The parsers that take outside bytes, under libFuzzer with AddressSanitizer and
# UndefinedBehaviorSanitizer. make test runs each fuzzer over its corpus once;
# make fuzz runs them for a bounded time.
find_package(JPEG REQUIRED)
find_package(PNG REQUIRED)
set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

add_library(ekranix_portable STATIC ${EKRANIX_PORTABLE_SOURCES} ${EKRANIX_ICON_SOURCE})
target_include_directories(ekranix_portable PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/resources)
target_compile_options(ekranix_portable PUBLIC ${sanitizers} -fsanitize=fuzzer-no-link)
target_link_options(ekranix_portable PUBLIC ${sanitizers})
target_link_libraries(ekranix_portable PUBLIC JPEG::JPEG PNG::PNG)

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
