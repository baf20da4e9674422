# The Windows game's build beside the shared code: the media and opening books
# beside the executables, and the zip a Windows player unpacks.

# The media are made by a Linux build's tools (they need the host's fonts and
# espeak-ng) and are the same files for both games.
set(ZELVANE_HOST_BIN_DIR ${PROJECT_SOURCE_DIR}/build/bin CACHE PATH
    "The output folder of a Linux build, with its media folder and icon.bmp")
add_custom_target(zelvane_media ALL
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${ZELVANE_HOST_BIN_DIR}/media ${ZELVANE_MEDIA_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZELVANE_HOST_BIN_DIR}/icon.bmp ${CMAKE_BINARY_DIR}/bin/icon.bmp
  COMMENT "Copying the media of the Linux build in ${ZELVANE_HOST_BIN_DIR}"
  VERBATIM)

set(ZELVANE_BOOKS OpeningBook-Classic.dat)
set(_book_outputs)
foreach(_book IN LISTS ZELVANE_BOOKS)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/bin/${_book}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/media/${_book} ${CMAKE_BINARY_DIR}/bin/${_book}
    DEPENDS ${PROJECT_SOURCE_DIR}/media/${_book}
    VERBATIM)
  list(APPEND _book_outputs ${CMAKE_BINARY_DIR}/bin/${_book})
endforeach()
add_custom_target(zelvane_books ALL DEPENDS ${_book_outputs})

# zelvane-<version>-win64.zip: the game, its media and book, the README and the
# licences (ours and those of the libraries linked into the executable).
set(ZELVANE_WIN64_ZIP ${CMAKE_BINARY_DIR}/zelvane-${PROJECT_VERSION}-win64.zip)
add_custom_target(zelvane_zip ALL
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${CMAKE_BINARY_DIR}/zip/zelvane-${PROJECT_VERSION}-win64 -DZIP=${ZELVANE_WIN64_ZIP}
          -DEXE=$<TARGET_FILE:zelvane> -DBIN=${CMAKE_BINARY_DIR}/bin -DSOURCE=${PROJECT_SOURCE_DIR}
          -DPREFIX=${ZELVANE_WIN64_PREFIX} "-DBOOKS=${ZELVANE_BOOKS}" -DSTRIP=${CMAKE_STRIP} -P ${PROJECT_SOURCE_DIR}/cmake/WindowsZip.cmake
  DEPENDS zelvane zelvane_media zelvane_books
  COMMENT "Packing ${ZELVANE_WIN64_ZIP}"
  VERBATIM)

