# scripts/fuzz configures the whole project with clang and includes this file right after the
# top-level project() (CMAKE_PROJECT_bowling_INCLUDE). It reads fuzz.cmake once everything else is
# declared, so the fuzz targets link the same engine modules and floors as the game, and the
# plain build never knows about them.
set(BOWL_FUZZ_TARGETS_FILE ${CMAKE_CURRENT_LIST_DIR}/fuzz.cmake)
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL include ${BOWL_FUZZ_TARGETS_FILE})
