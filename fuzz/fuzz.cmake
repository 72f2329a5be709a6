# Fuzz targets for the readers of outside input (clang + libFuzzer). Not part of the plain build:
# scripts/fuzz configures the project with clang in build/fuzz, every object instrumented for
# coverage and checked by the address and undefined-behaviour sanitizers, and reads this file
# through inject.cmake once the rest of the project is declared; it then runs every target briefly.
#
# To add a target: write fuzz/<name>_fuzz.cpp with LLVMFuzzerTestOneInput, put seed inputs in
# fuzz/corpus/<name>/, and add a bowl_fuzz_target() line at the end of this file. A target may
# link any engine module (MODULES) and floor (FLOORS): they are all declared by then.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "the fuzz targets need clang (libFuzzer); scripts/fuzz picks it")
endif()

add_custom_target(fuzz_targets)
set(BOWL_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BOWL_FUZZ_LIST ${CMAKE_BINARY_DIR}/fuzz_targets.txt)
file(WRITE ${BOWL_FUZZ_LIST} "")

# bowl_fuzz_target(name SOURCES a.cpp ... [MODULES platform ...] [FLOORS core ...] [LIBS ...] [DICT file])
# A libFuzzer program bin/fuzz_<name>; its seeds are fuzz/corpus/<name>/ (may be missing) and DICT
# an optional libFuzzer dictionary. scripts/fuzz runs every target listed in build/fuzz/fuzz_targets.txt.
function(bowl_fuzz_target short)
  cmake_parse_arguments(F "" "DICT" "SOURCES;MODULES;FLOORS;LIBS" ${ARGN})
  set(name fuzz_${short})
  list(TRANSFORM F_SOURCES PREPEND ${BOWL_FUZZ_DIR}/)
  add_executable(${name} ${F_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BOWL_WARNINGS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  bowl_link_modules(${name} ${F_MODULES} FLOORS ${F_FLOORS})
  add_dependencies(fuzz_targets ${name})
  set(dict "")
  if(F_DICT)
    set(dict ${BOWL_FUZZ_DIR}/${F_DICT})
  endif()
  file(APPEND ${BOWL_FUZZ_LIST} "${name}|${BOWL_FUZZ_DIR}/corpus/${short}|${dict}\n")
endfunction()

bowl_fuzz_target(json SOURCES json_fuzz.cpp MODULES platform DICT json.dict)
bowl_fuzz_target(xml SOURCES xml_fuzz.cpp MODULES platform DICT xml.dict)
bowl_fuzz_target(binary SOURCES binary_fuzz.cpp MODULES platform)
bowl_fuzz_target(image SOURCES image_fuzz.cpp MODULES platform)
bowl_fuzz_target(localization SOURCES localization_fuzz.cpp ../core/xml_reader.cpp ../core/xml_localization.cpp ../core/text_asset.cpp MODULES platform DICT xml.dict)
bowl_fuzz_target(player_file SOURCES player_file_fuzz.cpp ../core/player_info.cpp ../core/checksum_container.cpp
  ../core/sound_manager.cpp MODULES platform audio DICT player_file.dict)
