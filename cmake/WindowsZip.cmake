# Stages and zips the Windows game (run by the zelvane_zip target with -P).
# In: STAGE (folder to fill), ZIP (the archive), EXE, BIN (the build's bin folder),
# SOURCE (the checkout), PREFIX (the libraries' prefix), BOOKS (file names in BIN),
# STRIP (the cross binutils' strip: the player's copy has no debugging symbols).
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${EXE} DESTINATION ${STAGE})
get_filename_component(_exe_name ${EXE} NAME)
execute_process(COMMAND ${STRIP} ${STAGE}/${_exe_name} RESULT_VARIABLE _stripped)
if(NOT _stripped EQUAL 0)
  message(FATAL_ERROR "Cannot strip ${STAGE}/${_exe_name}")
endif()
file(COPY ${BIN}/media ${BIN}/icon.bmp DESTINATION ${STAGE})
foreach(_book IN LISTS BOOKS)
  file(COPY ${BIN}/${_book} DESTINATION ${STAGE})
endforeach()
file(COPY ${SOURCE}/docs/windows/README.txt DESTINATION ${STAGE})

# LICENSE.txt: ours, then each library's Debian copyright file.
file(READ ${SOURCE}/packaging/copyright _licence)
file(GLOB _library_licences ${PREFIX}/share/zelvane-licences/*.txt)
list(SORT _library_licences)
foreach(_file IN LISTS _library_licences)
  get_filename_component(_name ${_file} NAME_WE)
  file(READ ${_file} _text)
  string(APPEND _licence "\n\n==== ${_name} (linked into zelvane.exe) ====\n\n${_text}")
endforeach()
string(REPLACE "\n" "\r\n" _licence "${_licence}")
file(WRITE ${STAGE}/LICENSE.txt "${_licence}")

get_filename_component(_parent ${STAGE} DIRECTORY)
get_filename_component(_top ${STAGE} NAME)
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${_top}
                WORKING_DIRECTORY ${_parent} RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "Cannot write ${ZIP}")
endif()
