# The program headless in the model shop and on the settings screen's gift panel, on a fresh data
# folder under WORK: pressing an owned model's button changes the selection in modelsInfo.dat (read
# back with the models tool), a locked one leaves the file byte for byte as it was; a ready gift
# collected adds one prize and stamps it.
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessProgram.cmake)

function(summary_value file out)
  set(keys ${ARGN})
  file(READ ${file} s)
  string(JSON got ERROR_VARIABLE jerr GET "${s}" ${keys})
  if(jerr)
    message(FATAL_ERROR "${file} ${keys}: ${jerr}")
  endif()
  set(${out} "${got}" PARENT_SCOPE)
endfunction()

# selected_in_file(OUT): the selected model's number as the models tool reads the save file.
function(selected_in_file out)
  execute_process(COMMAND ${PROGRAM} models dump ${DATA}/modelsInfo.dat RESULT_VARIABLE rc OUTPUT_VARIABLE dump
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "models dump failed (${rc}): ${err}")
  endif()
  string(JSON n GET "${dump}" selected)
  set(${out} ${n} PARENT_SCOPE)
endfunction()

# A catalogue with two owned models, "Classic" (0) and "Swirl" (3, selected), as another writer of
# the format saved it.
run(first --scene Shop --frames 5)
file(COPY_FILE ${FIXTURE} ${DATA}/modelsInfo.dat)
selected_in_file(n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "the fixture's selection is ${n}, not 3")
endif()

# An owned model's button: the selection is saved.
run(owned --scene Shop --click "Classic Button" --frames 30 --summary ${WORK}/owned.json)
selected_in_file(n)
if(NOT n EQUAL 0)
  message(FATAL_ERROR "pressing Classic left the saved selection at ${n}")
endif()
summary_value(${WORK}/owned.json n models selected)
if(NOT n EQUAL 0)
  message(FATAL_ERROR "the shop's catalogue selects ${n} after pressing Classic")
endif()
run(back --scene Shop --click "Swirl Button" --frames 30)
selected_in_file(n)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "pressing Swirl left the saved selection at ${n}")
endif()

# A locked model's button: the file stays as it was, byte for byte.
file(READ ${DATA}/modelsInfo.dat before HEX)
run(locked --scene Shop --click "Candy Button" --frames 30 --summary ${WORK}/locked.json)
file(READ ${DATA}/modelsInfo.dat after HEX)
if(NOT before STREQUAL after)
  message(FATAL_ERROR "pressing a locked model changed modelsInfo.dat")
endif()
summary_value(${WORK}/locked.json n models selected)
if(NOT n EQUAL 3)
  message(FATAL_ERROR "pressing a locked model changed the selection to ${n}")
endif()

# Back leads to the gameplay scene, whose start menu leads to the shop.
run(backButton --scene Shop --click BackButton --frames 30 --summary ${WORK}/gameplay.json)
summary_value(${WORK}/gameplay.json scene scene)
if(NOT scene STREQUAL "GamePlay")
  message(FATAL_ERROR "the shop's back button led to ${scene}")
endif()
run(shopButton --scene GamePlay --click ShopButton --frames 30 --summary ${WORK}/shop.json)
summary_value(${WORK}/shop.json scene scene)
if(NOT scene STREQUAL "Shop")
  message(FATAL_ERROR "the start menu's shop button led to ${scene}")
endif()

# The gift panel: a first gift is ready; collected, it pays one prize of 30 to 100 gems, stamps
# the collection, and the count-down follows once the prize is taken.
run(gift --scene Settings --click FreeGiftButton --click PrizeDoneButton@3.5 --frames 300 --summary ${WORK}/gift.json)
summary_value(${WORK}/gift.json gems NumberOfPickUps)
summary_value(${WORK}/gift.json picked FreeGiftsPicked)
summary_value(${WORK}/gift.json stamp FreeGiftTimeStamp)
summary_value(${WORK}/gift.json ready freeGift ready)
math(EXPR tens "${gems} % 10")
if(gems LESS 30 OR gems GREATER 100 OR NOT tens EQUAL 0 OR NOT picked EQUAL 1 OR NOT stamp MATCHES "^-[0-9]+$"
   OR NOT ready STREQUAL "OFF")
  message(FATAL_ERROR "after one gift: ${gems} gems, ${picked} picked, stamp '${stamp}', ready ${ready}")
endif()
# Not ready again: the button is not there to press, and nothing more is paid.
execute_process(COMMAND ${PROGRAM} --headless --data-dir ${DATA} --scene Settings --click FreeGiftButton --frames 30
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "a second gift could be pressed during the wait")
endif()
run(after --scene Settings --frames 5 --summary ${WORK}/after.json)
summary_value(${WORK}/after.json again NumberOfPickUps)
summary_value(${WORK}/after.json picked FreeGiftsPicked)
if(NOT again EQUAL gems OR NOT picked EQUAL 1)
  message(FATAL_ERROR "the wait paid again: ${again} gems, ${picked} picked")
endif()
