# Plays one world (SCENE, its level key KEY) headless with the auto-player: levels 1, 6 and 15 on
# seed 1, each in a fresh data folder under WORK. Every run must clear its level without a revive
# and store the next one. tools/content/autoplay_worlds.sh runs seeds 1 to 5.
foreach(spec 1:25 6:60 15:100)
  string(REPLACE ":" ";" parts ${spec})
  list(GET parts 0 level)
  list(GET parts 1 seconds)
  set(dir ${WORK}/level-${level})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${PROGRAM} prefs set ${KEY} int ${level} --data-dir ${dir}/data
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "prefs set failed (${rc}): ${err}")
  endif()
  execute_process(
    COMMAND ${PROGRAM} --headless --scene ${SCENE} --autoplay --seconds ${seconds} --seed 1
            --summary ${dir}/summary.json --data-dir ${dir}/data --assets ${ASSETS}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "level ${level}: the program failed (${rc}):\n${out}\n${err}")
  endif()
  file(READ ${dir}/summary.json summary)
  message(STATUS "${SCENE} level ${level}: ${summary}")
  math(EXPR next "${level} + 1")
  foreach(pair "scene=${SCENE}" "level=${level}" "outcome=cleared" "revives=0" "${KEY}=${next}")
    string(REPLACE "=" ";" kv "${pair}")
    list(GET kv 0 k)
    list(GET kv 1 want)
    string(JSON got ERROR_VARIABLE jerr GET "${summary}" ${k})
    if(jerr OR NOT "${got}" STREQUAL "${want}")
      message(FATAL_ERROR "${SCENE} level ${level}: summary ${k}: expected '${want}', found '${got}' ${jerr}")
    endif()
  endforeach()
endforeach()
