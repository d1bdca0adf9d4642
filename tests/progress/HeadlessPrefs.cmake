# Shared by the progress headless checks: a fresh data folder under WORK (`data` holds its
# --data-dir option), run(ARGS...), which runs the program and fails the check with its output
# when it fails, and expect_pref(KEY WANT), which fails it unless the stored value is WANT.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(data --data-dir ${WORK}/data)

function(run)
  execute_process(COMMAND ${PROGRAM} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
endfunction()

function(expect_pref key want)
  execute_process(COMMAND ${PROGRAM} prefs get "${key}" ${data} OUTPUT_VARIABLE got ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT "${got}" STREQUAL "${want}")
    message(FATAL_ERROR "\"${key}\": expected '${want}', found '${got}'")
  endif()
endfunction()
