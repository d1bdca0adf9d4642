# The colour-hop auto-player headless from the splash on a fresh data folder: three games to the
# target score, each ended by its deliberate miss; the games, the best score and the first gift
# stored; the game-over screenshot written; the leaderboard told of the new best.
# DELTA, when given, is the frame delta: the same games on a faster screen.
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessProgram.cmake)

set(delta_args)
if(DEFINED DELTA)
  set(delta_args --frame-delta ${DELTA})
endif()
run(autoplay --seed ${SEED} --scene Splash --autoplay --autoplay-runs 3 --seconds 150 --summary ${WORK}/s.json ${delta_args})
file(READ ${WORK}/s.json s)

function(want value)
  string(JSON got ERROR_VARIABLE jerr GET "${s}" ${ARGN})
  if(jerr OR NOT "${got}" STREQUAL "${value}")
    message(FATAL_ERROR "summary ${ARGN}: expected '${value}', found '${got}' ${jerr}")
  endif()
endfunction()

want(GamePlay scene)
want(3 GamesPlayed)
want(60 "Best Score")
want(1 FreeGiftsPicked)
want(-135.0 gravity)
string(JSON games LENGTH "${s}" games)
if(NOT games EQUAL 3)
  message(FATAL_ERROR "${games} games in the summary")
endif()
foreach(i 0 1 2)
  want(60 games ${i} score)
  want(61 games ${i} landings)
  want(-75.0 games ${i} gravity)
  want("missed on purpose" games ${i} outcome)
endforeach()
if(NOT EXISTS ${DATA}/screenshot.png)
  message(FATAL_ERROR "no game-over screenshot")
endif()
file(READ ${DATA}/log.txt log)
foreach(line "signed_in" "Leaderboard: score 60 to board_best_score" "Reported score successfully"
             "Auto-player: 3 games played")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the log lacks the line '${line}'")
  endif()
endforeach()

# A game still running when the run ends reports what it took so far; the games asked for may be
# as many as the option takes.
file(REMOVE_RECURSE ${DATA})
run(endless --seed ${SEED} --scene Splash --autoplay --autoplay-target-score 100000 --autoplay-runs 2147483647
    --seconds 120 --summary ${WORK}/e.json ${delta_args})
file(READ ${WORK}/e.json s)
want(running games 0 outcome)
string(JSON gems GET "${s}" NumberOfPickUps)
if(gems LESS 10)
  message(FATAL_ERROR "only ${gems} gems in two minutes of play")
endif()
want(${gems} games 0 gems)
