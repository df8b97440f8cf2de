# Runs the corpus maker into a fresh folder and holds every file it makes to
# the committed one, byte for byte; each committed file of WHOLE_FOLDERS
# must be among those it makes.
# cmake -DMAKER=… -DCOMMITTED=tests/corpus -DOUT=… -DWHOLE_FOLDERS=a;b -P CheckCorpus.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${MAKER}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${MAKER} ${OUT} failed: ${result}")
endif()

file(GLOB_RECURSE made LIST_DIRECTORIES false RELATIVE "${OUT}" "${OUT}/*")
set(faults "")
foreach(name IN LISTS made)
  if(NOT EXISTS "${COMMITTED}/${name}")
    list(APPEND faults "made but not committed: ${name}")
    continue()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUT}/${name}"
    "${COMMITTED}/${name}" RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    list(APPEND faults "differs from the committed file: ${name}")
  endif()
endforeach()
foreach(folder IN LISTS WHOLE_FOLDERS)
  file(GLOB committed LIST_DIRECTORIES false RELATIVE "${COMMITTED}" "${COMMITTED}/${folder}/*")
  foreach(name IN LISTS committed)
    if(NOT name IN_LIST made)
      list(APPEND faults "committed but not made: ${name}")
    endif()
  endforeach()
endforeach()

list(LENGTH made count)
if(faults)
  list(JOIN faults "\n  " text)
  message(FATAL_ERROR "Of ${count} files made:\n  ${text}")
endif()
message(STATUS "${count} files made, each as committed")
