# The program headless on a fresh data folder under WORK: the options screen's rows, pressed with
# scripted clicks from the main menu, store their choices, and the next run starts with them.
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessPrefs.cmake)

# A fresh install starts with the defaults.
run(--headless ${data} --frames 3)
file(READ ${WORK}/data/log.txt log)
if(NOT log MATCHES "Options: text size 100 %, sound on, fullscreen OFF, frame cap 0, jump Space or Up")
  message(FATAL_ERROR "the first run did not start with the defaults:\n${log}")
endif()

# Sound page: mute. Display page: fullscreen, a 30 fps cap. Accessibility page (past the display's
# second part and the controls' four): a larger text.
run(--headless ${data} --frames 90 --click OptionsButton --click Mute --click OptionsNext --click Fullscreen
    --click FrameCapUp --click OptionsNext --click OptionsNext --click OptionsNext --click OptionsNext
    --click OptionsNext --click OptionsNext
    --click TextScaleUp --click OptionsBack)
expect_pref(audio.muted 1)
expect_pref(sound Off)
expect_pref(display.fullscreen 1)
expect_pref(display.frameCap 30)
expect_pref(options.textScale 125)

file(REMOVE ${WORK}/data/log.txt)
run(--headless ${data} --frames 3)
file(READ ${WORK}/data/log.txt log)
if(NOT log MATCHES "Options: text size 125 %, sound muted, fullscreen ON, frame cap 30, jump Space or Up")
  message(FATAL_ERROR "the next run did not start with the stored options:\n${log}")
endif()
