# The program's two ways to start with a window asked for: an offscreen window (the World made
# while the window opens, then the GL renderer attached) draws and writes its last frame; a video
# driver that cannot start falls back to a headless run, its World made again for that.
# PRELOAD: libraries preloaded into every run (the GL driver kept mapped, for the leak check).
# The upright ball run below meets GCC 12's sanitizer bug with the GL driver's dynamic TLS every
# time ("Tracer caught signal 11" in the leak check) unless the suite's ASAN_OPTIONS turn its
# __tls_get_addr interceptor off, as the asan test preset does.
set(RUN ${CMAKE_COMMAND} -E env LD_PRELOAD=${PRELOAD})
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(
  COMMAND ${RUN} ${PROGRAM} --offscreen --frames 5 --screenshot ${WORK}/shot.png --data-dir ${WORK}/offscreen
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the offscreen run failed (${rc}):\n${out}\n${err}")
endif()
if(NOT EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "the offscreen run wrote no screenshot:\n${out}\n${err}")
endif()
file(SIZE ${WORK}/shot.png bytes)
if(bytes LESS 1000)
  message(FATAL_ERROR "the screenshot is ${bytes} bytes: nothing drawn")
endif()
file(READ ${WORK}/offscreen/log.txt log)
string(FIND "${log}" "GL: OpenGL" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the offscreen run's log names no GL renderer:\n${log}")
endif()

# An upright window: the ball run draws at its own size.
execute_process(
  COMMAND ${RUN} ${PROGRAM} --offscreen --width 720 --height 1280 --scene Run --frames 20
          --screenshot ${WORK}/upright.png --data-dir ${WORK}/upright
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/upright.png)
  message(FATAL_ERROR "the upright offscreen run failed (${rc}):\n${out}\n${err}")
endif()
file(READ ${WORK}/upright.png size OFFSET 16 LIMIT 8 HEX)
if(NOT size STREQUAL "000002d000000500")
  message(FATAL_ERROR "the upright screenshot is not 720x1280 (PNG header ${size})")
endif()

# A run limited by seconds writes its last frame too; a screenshot asked and not written fails the run.
execute_process(
  COMMAND ${RUN} ${PROGRAM} --offscreen --seconds 0.1 --screenshot ${WORK}/timed.png --data-dir ${WORK}/offscreen
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/timed.png)
  message(FATAL_ERROR "the offscreen run of 0.1 s wrote no screenshot (${rc}):\n${out}\n${err}")
endif()
foreach(run "--offscreen;--screenshot;${WORK}/no-such-folder/shot.png" "--headless;--screenshot;${WORK}/headless.png")
  execute_process(
    COMMAND ${RUN} ${PROGRAM} ${run} --frames 3 --data-dir ${WORK}/offscreen
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "No screenshot written to" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "${run}: a screenshot not written was not reported (${rc}):\n${out}\n${err}")
  endif()
endforeach()

execute_process(
  COMMAND ${RUN} SDL_VIDEODRIVER=no-such-driver ${PROGRAM} --frames 5 --data-dir ${WORK}/fallback
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fallback run failed (${rc}):\n${out}\n${err}")
endif()
string(FIND "${err}" "Running headless instead." at)
if(at EQUAL -1)
  message(FATAL_ERROR "no fallback to a headless run:\n${out}\n${err}")
endif()
file(READ ${WORK}/fallback/log.txt log)
string(FIND "${log}" "GL: " at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "the headless fallback started a GL renderer:\n${log}")
endif()
