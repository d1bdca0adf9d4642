# Runs PROGRAM's validate and a headless game on copies of ASSETS under WORK, each with one
# hostile file in place of the start scene: a number beyond double range, a 100,000-deep parent
# chain, a FIFO, a symbolic link out of the folder. Each must exit 1 and name the problem once,
# without a crash or a hang. Then a summary that cannot be written must fail the run.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/outside)

file(READ ${ASSETS}/build.json build)
string(JSON start GET "${build}" scenes 0)
set(scene scenes/${start}.json)

function(copy_assets name)
  file(COPY ${ASSETS}/ DESTINATION ${WORK}/${name})
  file(REMOVE ${WORK}/${name}/${scene})
endfunction()

set(cases number chain fifo link)

copy_assets(number)
file(WRITE ${WORK}/number/${scene} "{\"objects\": [{\"name\": \"A\", \"transform\": {\"position\": [0, 1e400, 0]}}]}")
set(number_line "${scene}: /objects/0/transform/position/1: number out of range: 1e400")

copy_assets(chain)
# Appended in chunks: one long string grown 100,000 times is slow in CMake.
set(objects "{\"id\": 1}")
set(up 1)
set(chunk "")
foreach(i RANGE 2 100000)
  string(APPEND chunk ", {\"id\": ${i}, \"parent\": ${up}}")
  set(up ${i})
  if(i MATCHES "000$")
    string(APPEND objects "${chunk}")
    set(chunk "")
  endif()
endforeach()
file(WRITE ${WORK}/chain/${scene} "{\"objects\": [${objects}]}")
set(chain_line "${scene}: /objects/256/parent: the hierarchy is deeper than 256 levels")

copy_assets(fifo)
execute_process(COMMAND mkfifo ${WORK}/fifo/${scene} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
set(fifo_line "${scene}: /: is a FIFO, not a regular file")

copy_assets(link)
file(WRITE ${WORK}/outside/Elsewhere.json "{\"objects\": []}")
file(CREATE_LINK ${WORK}/outside/Elsewhere.json ${WORK}/link/${scene} SYMBOLIC)
set(link_line "${scene}: /: leads out of the asset folder (through a symbolic link)")

# Exit 1, the line exactly once in stderr, nothing from a sanitizer or an uncaught exception.
function(expect_refusal what rc err line)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "${what}: exit ${rc}, expected 1:\n${err}")
  endif()
  string(REPLACE "\n" ";" lines "${err}")
  list(FILTER lines INCLUDE REGEX "^${scene}: ")
  if(NOT lines STREQUAL line)
    message(FATAL_ERROR "${what}: expected the one line\n  ${line}\nfound:\n${err}")
  endif()
  if(err MATCHES "Sanitizer|terminate called|runtime error")
    message(FATAL_ERROR "${what}: crashed:\n${err}")
  endif()
endfunction()

foreach(case IN LISTS cases)
  execute_process(COMMAND ${PROGRAM} validate --assets ${WORK}/${case} --data-dir ${WORK}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  expect_refusal("validate (${case})" "${rc}" "${err}" "${${case}_line}")
  if(NOT out MATCHES "1 problem\n$")
    message(FATAL_ERROR "validate (${case}): summary '${out}'")
  endif()
  execute_process(COMMAND ${PROGRAM} --headless --frames 5 --assets ${WORK}/${case} --data-dir ${WORK}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  expect_refusal("game (${case})" "${rc}" "${err}" "${${case}_line}")
  message(STATUS "${case}: refused with '${${case}_line}'")
endforeach()

# A summary whose folder is a file cannot be written: the run says so and fails.
file(WRITE ${WORK}/not-a-folder "")
execute_process(COMMAND ${PROGRAM} --headless --frames 2 --summary ${WORK}/not-a-folder/summary.json
                        --data-dir ${WORK}/data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(rc EQUAL 0 OR NOT err MATCHES "The summary was not written")
  message(FATAL_ERROR "unwritable summary: exit ${rc}:\n${err}")
endif()
