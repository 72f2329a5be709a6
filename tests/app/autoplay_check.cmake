# Runs the game's autoplay headless over a fresh data folder and checks its sheet:
#   cmake -DGAME=<bowling> -DDIR=<data folder> -DMODE=stage|offline|loopback -P autoplay_check.cmake
# Every run exits 0 with a final line for each player; a second run with the same seed over the
# first one's files gives the same sheet; in a loopback match the opponent's sheet is player 1's.
file(REMOVE_RECURSE ${DIR})
if(MODE STREQUAL "loopback")
  set(args --dev-multi loopback)
  set(players 1 4)
else()
  set(args --dev-mode ${MODE})
  set(players 1)
  if(MODE STREQUAL "offline")
    set(players 1 2)
  endif()
endif()

function(play out)
  execute_process(COMMAND ${GAME} --headless --dev-autoplay 7 ${args} --data-dir ${DIR}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE sheet ERROR_VARIABLE log TIMEOUT 600)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay ${MODE} exited with ${rc}\n${sheet}\n${log}")
  endif()
  set(${out} "${sheet}" PARENT_SCOPE)
endfunction()

play(first)
message("${first}")
foreach(p ${players})
  if(NOT first MATCHES "(^|\n)final ${p} total=[0-9]+ game_seconds=[0-9.]+\n")
    message(FATAL_ERROR "no final line for player ${p}")
  endif()
  if(NOT first MATCHES "(^|\n)ball ${p} 1 1 down=")
    message(FATAL_ERROR "no first ball for player ${p}")
  endif()
endforeach()

if(MODE STREQUAL "loopback")
  # Each side's lines, the player's number taken out.
  string(REGEX MATCHALL "(ball|frame|final) 1 [^\n]*" mine "${first}")
  string(REGEX MATCHALL "(ball|frame|final) 4 [^\n]*" theirs "${first}")
  string(REGEX REPLACE "(ball|frame|final) 1 " "\\1 _ " mine "${mine}")
  string(REGEX REPLACE "(ball|frame|final) 4 " "\\1 _ " theirs "${theirs}")
  if(NOT mine STREQUAL theirs)
    message(FATAL_ERROR "the opponent's sheet is not player 1's:\n${mine}\n${theirs}")
  endif()
endif()

play(second)
if(NOT second STREQUAL first)
  message(FATAL_ERROR "the same seed gave another sheet:\n${second}")
endif()
