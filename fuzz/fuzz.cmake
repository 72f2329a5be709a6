# Fuzz targets for the readers of outside input (clang + libFuzzer). Not part of the plain build:
# scripts/fuzz configures the project with clang in build/fuzz, every object instrumented for
# coverage and checked by the address and undefined-behaviour sanitizers, and reads this file
# through inject.cmake once the rest of the project is declared; it then runs every target briefly.
#
# To add a target: write fuzz/<name>_fuzz.cpp with LLVMFuzzerTestOneInput, put seed inputs in
# fuzz/corpus/<name>/ (or name folders of the project as SEEDS), and add a bowl_fuzz_target() line
# at the end of this file. A target may link any engine module (MODULES) and floor (FLOORS), or the
# whole game (GAME): they are all declared by then.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "the fuzz targets need clang (libFuzzer); scripts/fuzz picks it")
endif()

add_custom_target(fuzz_targets)
set(BOWL_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BOWL_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${BOWL_FUZZ_LIST} "")

# bowl_fuzz_target(name SOURCES a.cpp ... [MODULES platform ...] [FLOORS core ...] [GAME] [LIBS ...]
#                  [DICT file] [SEEDS folder ...])
# A libFuzzer program bin/fuzz_<name>; its seeds are fuzz/corpus/<name>/ (may be missing) and the
# SEEDS folders of the project (read, never written), DICT an optional libFuzzer dictionary.
# scripts/fuzz runs every target listed in build/fuzz/fuzz_targets.txt.
function(bowl_fuzz_target short)
  cmake_parse_arguments(F "GAME" "DICT" "SOURCES;MODULES;FLOORS;LIBS;SEEDS" ${ARGN})
  set(name fuzz_${short})
  list(TRANSFORM F_SOURCES PREPEND ${BOWL_FUZZ_DIR}/)
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BOWL_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_compile_definitions(${name} PRIVATE BOWL_DATA_DIR="${BOWL_DATA_DIR}" BOWL_GEN_DIR="${BOWL_GEN_DIR}")
  if(F_GAME)
    bowl_link_game(${name})
  else()
    bowl_link_modules(${name} ${F_MODULES} FLOORS ${F_FLOORS})
  endif()
  add_dependencies(fuzz_targets ${name})
  set(dict "")
  if(F_DICT)
    set(dict ${BOWL_FUZZ_DIR}/${F_DICT})
  endif()
  set(seeds ${BOWL_FUZZ_DIR}/corpus/${short})
  foreach(d ${F_SEEDS})
    string(APPEND seeds ":${CMAKE_SOURCE_DIR}/${d}")
  endforeach()
  file(APPEND ${BOWL_FUZZ_LIST} "${name}|${seeds}|${dict}\n")
endfunction()

bowl_fuzz_target(json SOURCES json_fuzz.cpp MODULES platform DICT json.dict)
bowl_fuzz_target(xml SOURCES xml_fuzz.cpp MODULES platform DICT xml.dict)
bowl_fuzz_target(binary SOURCES binary_fuzz.cpp MODULES platform)
bowl_fuzz_target(image SOURCES image_fuzz.cpp MODULES platform)
bowl_fuzz_target(localization SOURCES localization_fuzz.cpp ../core/xml_reader.cpp ../core/xml_localization.cpp ../core/text_asset.cpp MODULES platform DICT xml.dict)
bowl_fuzz_target(player_file SOURCES player_file_fuzz.cpp ../core/player_info.cpp ../core/checksum_container.cpp
  ../core/sound_manager.cpp MODULES platform audio DICT player_file.dict)
bowl_fuzz_target(scene SOURCES scene_fuzz.cpp GAME DICT scene.dict SEEDS data/scenes data/templates)
bowl_fuzz_target(download_cache SOURCES download_cache_fuzz.cpp ../services/download_cache.cpp MODULES platform)
# Seeded with the golden files of the tests.
bowl_fuzz_target(match_file SOURCES match_file_fuzz.cpp ../play/referee/match_record.cpp ../core/checksum_container.cpp
  MODULES platform SEEDS tests/data/match_file)
# Seeded with the golden messages of the tests.
bowl_fuzz_target(match_message SOURCES match_message_fuzz.cpp ../play/referee/match_message.cpp MODULES platform
  SEEDS tests/data/match_message)
