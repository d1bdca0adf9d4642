# Installs the build BUILD into a fresh prefix under WORK, runs the installed program from another
# folder without --assets, and checks the installed desktop entry and metainfo.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
set(elsewhere ${WORK}/elsewhere)
set(data ${WORK}/data)
file(MAKE_DIRECTORY ${elsewhere})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed (${rc}):\n${out}\n${err}")
endif()
set(program ${prefix}/bin/blitzorb)

foreach(file
    share/applications/org.blitzorb.Blitzorb.desktop
    share/metainfo/org.blitzorb.Blitzorb.metainfo.xml
    share/icons/hicolor/32x32/apps/org.blitzorb.Blitzorb.png
    share/icons/hicolor/48x48/apps/org.blitzorb.Blitzorb.png
    share/icons/hicolor/64x64/apps/org.blitzorb.Blitzorb.png
    share/icons/hicolor/128x128/apps/org.blitzorb.Blitzorb.png
    share/icons/hicolor/256x256/apps/org.blitzorb.Blitzorb.png
    share/blitzorb/build.json
    share/blitzorb/generated/sounds/jump.wav
    share/blitzorb/generated/pictures/ui/coin.png)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# Every run below has only the installed assets to go by: no --assets, started elsewhere.
function(run_installed)
  execute_process(COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${elsewhere}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "blitzorb ${ARGN} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

run_installed(--version)
file(READ ${BUILD}/CMakeCache.txt cache)
string(REGEX MATCH "CMAKE_PROJECT_VERSION:STATIC=([^\n]*)" _ "${cache}")
if(NOT out STREQUAL "blitzorb ${CMAKE_MATCH_1}\n")
  message(FATAL_ERROR "--version printed '${out}', expected 'blitzorb ${CMAKE_MATCH_1}'")
endif()

run_installed(validate)
if(NOT out MATCHES "no problems")
  message(FATAL_ERROR "validate: ${out}")
endif()

# A few seconds of auto-played run: the scenes, pictures and sounds load from the prefix and the
# save data goes to the data folder given.
run_installed(--headless --autoplay --seconds 5 --seed 1 --data-dir ${data})
file(READ ${data}/log.txt log)
string(FIND "${log}" "Assets from ${prefix}/share/blitzorb" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed program did not use the installed assets; its log:\n${log}")
endif()
if(NOT EXISTS ${data}/prefs.sqlite3)
  message(FATAL_ERROR "no save data in ${data}")
endif()
run_installed(prefs get CoinCount --data-dir ${data})
string(STRIP "${out}" out)
if(NOT out MATCHES "^[0-9]+$" OR NOT out GREATER 0)
  message(FATAL_ERROR "the run saved no coins (CoinCount '${out}')")
endif()

# --assets still wins over the installed folder.
run_installed(--headless --frames 2 --assets ${SOURCE}/assets --data-dir ${WORK}/override)
file(READ ${WORK}/override/log.txt log)
string(FIND "${log}" "Assets from ${SOURCE}/assets" at)
if(at EQUAL -1)
  message(FATAL_ERROR "--assets was not used; the log:\n${log}")
endif()

foreach(tool DESKTOP_FILE_VALIDATE APPSTREAMCLI)
  if(NOT ${tool})
    message(FATAL_ERROR "${tool} was not found (scripts/install-deps.sh installs it)")
  endif()
endforeach()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${prefix}/share/applications/org.blitzorb.Blitzorb.desktop
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "desktop-file-validate (${rc}):\n${out}\n${err}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${prefix}/share/metainfo/org.blitzorb.Blitzorb.metainfo.xml
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate (${rc}):\n${out}\n${err}")
endif()
