# Floors: core, play, screens and services are one static library each; the engine floor is a
# set of module libraries (engine_scene, engine_physics, ...) gathered by the `engine` target,
# so that a module builds and tests on its own.
function(bowl_floor name)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${BOWL_WARNINGS})
endfunction()

# bowl_engine_module(name [DEPS targets...]): engine/<name>/*.cpp as engine_<name>.
function(bowl_engine_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(engine_${name} STATIC ${srcs} ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_include_directories(engine_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(engine_${name} PRIVATE ${BOWL_WARNINGS})
  target_link_libraries(engine_${name} PUBLIC ${M_DEPS})
  target_link_libraries(engine INTERFACE engine_${name})
  set_property(GLOBAL APPEND PROPERTY BOWL_ENGINE_MODULES engine_${name})
endfunction()

# Component types register themselves from static objects, so these libraries are linked whole:
# otherwise the linker drops the object files nobody names. Call it once per target: CMake drops
# repeated link options, so a second group would lose its --whole-archive.
function(bowl_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  set(files)
  foreach(lib ${ARGN})
    list(APPEND files $<TARGET_FILE:${lib}>)
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
endfunction()

function(bowl_link_game target)
  get_property(mods GLOBAL PROPERTY BOWL_ENGINE_MODULES)
  bowl_link_whole(${target} services screens play core ${mods})
endfunction()

# Links engine_scene (with engine_time and engine_base) and the named engine modules (without the engine_ prefix), after the floors
# given as FLOORS.
function(bowl_link_modules target)
  cmake_parse_arguments(L "" "" "FLOORS" ${ARGN})
  set(libs ${L_FLOORS} engine_scene engine_time engine_base)
  foreach(m ${L_UNPARSED_ARGUMENTS})
    list(APPEND libs engine_${m})
  endforeach()
  list(REMOVE_DUPLICATES libs)
  bowl_link_whole(${target} ${libs})
endfunction()
