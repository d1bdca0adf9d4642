# Runs PROGRAM headless with the auto-player in a fresh data folder under WORK and checks the
# summary and the log.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(
  COMMAND ${PROGRAM} --headless --autoplay --seconds 20 --seed 1 --summary ${WORK}/summary.json
          --data-dir ${WORK}/data
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the program failed (${rc}):\n${out}\n${err}")
endif()
file(READ ${WORK}/summary.json summary)
message(STATUS "summary: ${summary}")

function(expect key want)
  string(JSON got ERROR_VARIABLE jerr GET "${summary}" ${key})
  if(jerr OR NOT "${got}" STREQUAL "${want}")
    message(FATAL_ERROR "summary ${key}: expected '${want}', found '${got}' ${jerr}")
  endif()
endfunction()
expect(scene Run)
expect(level 1)
expect(outcome cleared)
expect(ItsLeveln 2)

function(expect_positive key)
  string(JSON got ERROR_VARIABLE jerr GET "${summary}" ${key})
  if(jerr OR NOT got GREATER 0)
    message(FATAL_ERROR "summary ${key}: expected a positive number, found '${got}' ${jerr}")
  endif()
endfunction()
expect_positive(score)
expect_positive(coins)
expect_positive(HighScore)
expect_positive(jumps)

file(READ ${WORK}/data/log.txt log)
foreach(line "very easy scenario" "easy scenario" "win scenario" "DIS 0N3" "Load Nxt Level 1")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log lacks the line '${line}'")
  endif()
endforeach()
