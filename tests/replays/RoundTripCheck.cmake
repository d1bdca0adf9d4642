# Records a headless auto-played run, replays it, and wants the replay to end as recorded with a
# byte-identical --summary. MODE_ARGS picks the mode's auto-player.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(R ${WORK}/run.bzreplay)
separate_arguments(mode_args UNIX_COMMAND "${MODE_ARGS}")
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${WORK}/data --record ${R} --seed 7 --autoplay ${mode_args}
                        --seconds ${SECONDS} --summary ${WORK}/recorded.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${R})
  message(FATAL_ERROR "recording failed (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${PROGRAM} --headless --replay ${R} --summary ${WORK}/replayed.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the replay did not end as recorded (${rc}):\n${err}")
endif()
if(NOT err MATCHES "ends as recorded")
  message(FATAL_ERROR "the replay did not say how it ended:\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/recorded.json ${WORK}/replayed.json RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  file(READ ${WORK}/recorded.json a)
  file(READ ${WORK}/replayed.json b)
  message(FATAL_ERROR "the summaries differ:\nrecorded:\n${a}\nreplayed:\n${b}")
endif()
# The player's saves are untouched by a replay: it plays in a folder of its own.
file(GLOB left ${WORK}/data/*)
execute_process(COMMAND ${PROGRAM} prefs list --data-dir ${WORK}/data OUTPUT_VARIABLE before)
execute_process(COMMAND ${PROGRAM} --headless --replay ${R} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
execute_process(COMMAND ${PROGRAM} prefs list --data-dir ${WORK}/data OUTPUT_VARIABLE after)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "a replay changed the stored values of the data folder it was recorded in")
endif()

# A ball run keeps each level's best run in the data folder: that recording replays too.
if(EXPECT_BEST_RUN)
  set(best ${WORK}/data/runs/level-1.bzreplay)
  if(NOT EXISTS ${best})
    message(FATAL_ERROR "no best run of level 1 kept in ${WORK}/data/runs")
  endif()
  execute_process(COMMAND ${PROGRAM} --headless --replay ${best} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "ends as recorded \\(level 1, cleared")
    message(FATAL_ERROR "the best run of level 1 does not replay as a cleared level 1 (${rc}):\n${err}")
  endif()
endif()

# The kept run races the next try of its level as a ghost, unless the player switched ghosts off.
if(EXPECT_BEST_RUN)
  execute_process(COMMAND ${PROGRAM} prefs set ItsLeveln int 1 --data-dir ${WORK}/data)
  execute_process(COMMAND ${PROGRAM} --headless --data-dir ${WORK}/data --seed 7 --autoplay --seconds 3
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err MATCHES "Ghost: the best run of level 1")
    message(FATAL_ERROR "the next try of level 1 raced no ghost (${rc}):\n${err}")
  endif()
  execute_process(COMMAND ${PROGRAM} prefs set options.ghost int 0 --data-dir ${WORK}/data)
  execute_process(COMMAND ${PROGRAM} --headless --data-dir ${WORK}/data --seed 7 --autoplay --seconds 3
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR err MATCHES "Ghost:")
    message(FATAL_ERROR "a ghost raced with ghosts switched off (${rc}):\n${err}")
  endif()
endif()
