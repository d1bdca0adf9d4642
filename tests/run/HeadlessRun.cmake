# The program itself, headless, with the auto-player on a fresh data folder: it must clear level 1,
# store level 2 and log the run's lines.
if(TARGET blitzorb)
  add_test(NAME headless_autoplay_clears_level_1
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:blitzorb> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/headless_level_1
            -P ${CMAKE_CURRENT_SOURCE_DIR}/HeadlessRunCheck.cmake)
  set_tests_properties(headless_autoplay_clears_level_1 PROPERTIES LABELS run TIMEOUT 300)
endif()

blitzorb_test(autoplayer_tests LABEL run SOURCES AutoPlayerTest.cpp AutoPlayerMenuTest.cpp LIBS game_run game_progress)

# Hostile files in a copy of the assets: validate and the game refuse each with one line.
if(TARGET blitzorb)
  add_test(NAME hostile_assets_are_refused
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:blitzorb> -DASSETS=${BLITZORB_ASSETS_DIR}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/hostile_assets -P ${CMAKE_CURRENT_SOURCE_DIR}/HostileAssetsCheck.cmake)
  set_tests_properties(hostile_assets_are_refused PROPERTIES LABELS run TIMEOUT 300)
endif()

# The lane's moving spikes: the auto-player clears a level whose middle bands hold nothing else.
if(TARGET blitzorb)
  add_test(NAME autoplay_clears_moving_spikes
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:blitzorb> -DASSETS=${BLITZORB_ASSETS_DIR}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/moving_spikes -P ${CMAKE_CURRENT_SOURCE_DIR}/MovingSpikesRunCheck.cmake)
  set_tests_properties(autoplay_clears_moving_spikes PROPERTIES LABELS run TIMEOUT 300)
endif()

# The deaths-per-band table (tools/content) reads the run's summary: one noisy run keeps it honest.
if(TARGET blitzorb)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_test(NAME deaths_per_band_table
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/content/deaths_per_band.py $<TARGET_FILE:blitzorb>
            --noise 0.05 --seeds 1 --levels 6 --jobs 1 --work ${CMAKE_CURRENT_BINARY_DIR}/deaths_per_band)
  set_tests_properties(deaths_per_band_table PROPERTIES LABELS run TIMEOUT 300)
endif()
