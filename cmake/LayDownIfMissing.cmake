# cmake -DSOURCE=<file> -DDESTINATION=<file> -P LayDownIfMissing.cmake
# Copies SOURCE to DESTINATION only where DESTINATION is not there yet, so that the user's copy (edited, or a link
# to a private file, even a broken one) is kept across builds. The build lays the working folder's "program.ini"
# down with it.
if(NOT DEFINED SOURCE OR NOT DEFINED DESTINATION)
  message(FATAL_ERROR "LayDownIfMissing.cmake needs -DSOURCE=<file> -DDESTINATION=<file>")
endif()
if(EXISTS "${DESTINATION}" OR IS_SYMLINK "${DESTINATION}")
  return()
endif()
get_filename_component(folder "${DESTINATION}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
file(COPY_FILE "${SOURCE}" "${DESTINATION}")
message(STATUS "Laid down ${DESTINATION}")
