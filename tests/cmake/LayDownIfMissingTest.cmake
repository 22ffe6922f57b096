# Two builds in a row over working folders, laying down "program.ini" with the step the game's build runs: a copy the
# user edited survives both, a missing one is laid down (in a folder that does not exist yet, as at the first build),
# a link to a private file is left alone even when its target is gone, and the play files beside it are never
# touched.

function(build_working_folders)
  foreach(folder edited first linked)
    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SHIPPED} -DDESTINATION=${WORK}/${folder}/program.ini
                            -P ${SCRIPT}
                    RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "the lay-down step failed (${result}) for ${folder}")
    endif()
  endforeach()
endfunction()

function(expect_file path expected)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "${path} is missing")
  endif()
  file(READ ${path} actual)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${path} holds:\n${actual}\ninstead of:\n${expected}")
  endif()
endfunction()

function(expect_dangling_link path target)
  file(READ_SYMLINK ${path} actual)
  if(NOT actual STREQUAL target OR EXISTS ${path})
    message(FATAL_ERROR "${path} is no longer the user's link to ${target}")
  endif()
endfunction()

file(REMOVE_RECURSE ${WORK})
file(READ ${SHIPPED} shipped)
set(edited "${shipped}SOUND_DEVICE=null\n")
set(settings "AUTO 1\nDISPLAY_WIDTH 9000\n")
file(WRITE ${WORK}/edited/program.ini "${edited}")
file(WRITE ${WORK}/edited/set.ini "${settings}")
file(WRITE ${WORK}/edited/data/song/chart.dat "best results")
file(MAKE_DIRECTORY ${WORK}/linked)
file(CREATE_LINK ${WORK}/private/program.ini ${WORK}/linked/program.ini SYMBOLIC)

build_working_folders()
expect_file(${WORK}/edited/program.ini "${edited}")
expect_file(${WORK}/first/program.ini "${shipped}")
expect_dangling_link(${WORK}/linked/program.ini ${WORK}/private/program.ini)

# Between the builds the user edits the copy the first build laid down.
file(APPEND ${WORK}/first/program.ini "VERSION_SERVER=192.168.1.20:8080\n")
build_working_folders()
expect_file(${WORK}/edited/program.ini "${edited}")
expect_file(${WORK}/first/program.ini "${shipped}VERSION_SERVER=192.168.1.20:8080\n")
expect_file(${WORK}/edited/set.ini "${settings}")
expect_file(${WORK}/edited/data/song/chart.dat "best results")
expect_dangling_link(${WORK}/linked/program.ini ${WORK}/private/program.ini)
