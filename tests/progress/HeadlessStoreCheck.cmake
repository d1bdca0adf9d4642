# Drives the program headless through the main menu and the cannon store with scripted clicks on
# a fresh data folder under WORK: the menu's video rewards pay only with a video; a short balance
# buys nothing, an exact one buys card 12 (its flag, the balance and "Cannon Index" stored), and
# the next run places that cannon.
include(${CMAKE_CURRENT_LIST_DIR}/HeadlessPrefs.cmake)

# The main menu's STORE leads to the store; the first frames write the first-run defaults.
run(--headless ${data} --click StoreButton@0.2 --frames 60 --summary ${WORK}/menu.json)
file(READ ${WORK}/menu.json summary)
string(JSON scene GET "${summary}" scene)
if(NOT scene STREQUAL "CannonStore")
  message(FATAL_ERROR "STORE led to '${scene}', not the store")
endif()
expect_pref(Buyable_0 1)
expect_pref(Buyable_12 0)

# The menu's video rewards: none without a video, 50..74 at once, 101..113 after the lock.
function(expect_pref_between key low high)
  execute_process(COMMAND ${PROGRAM} prefs get "${key}" ${data} OUTPUT_VARIABLE got ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT got MATCHES "^[0-9]+$" OR got LESS low OR got GREATER high)
    message(FATAL_ERROR "\"${key}\": expected ${low} to ${high}, found '${got}'")
  endif()
endfunction()
run(--headless ${data} --ads never --click RewardButton@0.2 --frames 30)
expect_pref(CoinCount 0)
run(--headless ${data} --ads ready --click RewardButton@0.2 --frames 30)
expect_pref_between(CoinCount 50 74)
run(prefs set CoinCount int 0 ${data})
run(--headless ${data} --ads ready --click BigRewardButton@0.2 --frames 60)
expect_pref_between(CoinCount 101 113)

# 149 coins: card 12 costs 150, so nothing changes.
run(prefs set CoinCount int 149 ${data})
run(--headless ${data} --scene CannonStore "--click" "Buyable_12 Button@0.3" --frames 60)
expect_pref(CoinCount 149)
expect_pref(Buyable_12 0)
expect_pref("Cannon Index" "") # absent: cannon 0 stays equipped

# 150 coins: bought, equipped, the balance 0.
run(prefs set CoinCount int 150 ${data})
run(--headless ${data} --scene CannonStore "--click" "Buyable_12 Button@0.3" --frames 60)
expect_pref(CoinCount 0)
expect_pref(Buyable_12 1)
expect_pref("Cannon Index" 12)

# The next run places cannon 12.
run(--headless ${data} --scene Run --frames 10)
file(READ ${WORK}/data/log.txt log)
string(FIND "${log}" "Cannon placed: Buyable_12" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the run did not place cannon 12:\n${log}")
endif()
