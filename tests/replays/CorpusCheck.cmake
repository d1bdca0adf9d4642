# Replays one run of the regression corpus; fails naming the run and the first frame where the
# state differs from the recording.
execute_process(COMMAND ${PROGRAM} --headless --replay ${RUN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
get_filename_component(name ${RUN} NAME)
if(NOT rc EQUAL 0)
  string(REGEX MATCH "Replay [^\n]*" line "${err}")
  if(NOT line)
    set(line "${err}")
  endif()
  message(FATAL_ERROR "corpus run ${name}: ${line}\n"
                      "(after an intended change to the game or its content, record the corpus again: "
                      "bash scripts/record-replays.sh)")
endif()
