# Source files are found by folder. A file is portable (host and win32 builds) unless its
# name ends in _win.cpp, which marks code that needs the Windows API. The entry point is
# src/app/main_win.cpp.
set(EKRANIX_LAYERS services windowing imaging integration menuskin app)
set(EKRANIX_PORTABLE_SOURCES)
set(EKRANIX_WINDOWS_SOURCES)
foreach(layer IN LISTS EKRANIX_LAYERS)
  file(GLOB layer_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${layer}/*.cpp)
  foreach(source IN LISTS layer_sources)
    if(source MATCHES "_win\\.cpp$")
      list(APPEND EKRANIX_WINDOWS_SOURCES ${source})
    else()
      list(APPEND EKRANIX_PORTABLE_SOURCES ${source})
    endif()
  endforeach()
endforeach()
list(REMOVE_ITEM EKRANIX_WINDOWS_SOURCES ${CMAKE_SOURCE_DIR}/src/app/main_win.cpp)

# The five icon files (and the larger menu icons) become byte arrays in the program's data (embedded_icons.h).
file(GLOB EKRANIX_ICON_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.ico
     ${CMAKE_SOURCE_DIR}/resources/larger/*.ico)
set(EKRANIX_ICON_SOURCE ${CMAKE_BINARY_DIR}/generated/embedded_icons.cpp)
add_custom_command(
  OUTPUT ${EKRANIX_ICON_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DOUT=${EKRANIX_ICON_SOURCE} -DDIR=${CMAKE_SOURCE_DIR}/resources
          -P ${CMAKE_SOURCE_DIR}/cmake/EmbedIcons.cmake
  DEPENDS ${EKRANIX_ICON_FILES} ${CMAKE_SOURCE_DIR}/cmake/EmbedIcons.cmake
  COMMENT "Embedding the icon files")

# One test executable per test source: NAME_test.cpp gives PREFIX.NAME.
function(ekranix_test_name source prefix out)
  get_filename_component(stem ${source} NAME_WE)
  string(REGEX REPLACE "_test$" "" stem ${stem})
  set(${out} ${prefix}.${stem} PARENT_SCOPE)
endfunction()
