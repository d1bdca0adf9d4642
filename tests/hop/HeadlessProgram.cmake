# Shared by the colour-hop headless checks: a fresh data folder under WORK, and run(NAME ARGS...),
# which runs the program headless on it, fails the check with its output when it fails, and leaves
# its standard output in OUT.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(DATA ${WORK}/data)

function(run name)
  execute_process(COMMAND ${PROGRAM} --headless --data-dir ${DATA} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: the program failed (${rc}):\n${out}\n${err}")
  endif()
  set(OUT "${out}" PARENT_SCOPE)
endfunction()
