# A replay of a file that is not what it should be refuses with one line and a non-zero status:
# content that changed since the recording, a file that is no recording. (Cut and damaged files are
# the file format's own tests.)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(R ${WORK}/run.bzreplay)
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${WORK}/data --record ${R} --seed 7 --autoplay --seconds 3
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "recording failed (${rc}):\n${out}\n${err}")
endif()

function(refused name expected)
  execute_process(COMMAND ${PROGRAM} --headless ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${name}: the replay was played:\n${err}")
  endif()
  if(NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${name}: expected \"${expected}\" in:\n${err}")
  endif()
  string(REGEX MATCHALL "Replay [^\n]*" lines "${err}")
  list(LENGTH lines n)
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "${name}: expected one line about the replay, got ${n}:\n${err}")
  endif()
endfunction()

# A copy of the assets with one scene's bytes changed (a line added at its end): it still loads,
# but it is not what was played.
file(COPY ${ASSETS}/ DESTINATION ${WORK}/assets)
file(APPEND ${WORK}/assets/scenes/Run.json "\n")
refused("changed content" "recorded on other content" --replay ${R} --assets ${WORK}/assets)
refused("a file that is no recording" "not a replay file" --replay ${WORK}/assets/tuning.json)
