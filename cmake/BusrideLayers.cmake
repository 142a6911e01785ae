# The code's three layers, each compiled against an include root that holds only what it may
# use, so that a wrong include fails to build:
#   engine    src/platform/ without the backends; no SDL, OpenGL or Bullet
#   backends  src/platform/window/ and src/platform/physics/: SDL, OpenGL and Bullet live here
#   game      src/state, level, controls, screens, audio, ads: the engine's headers and its own
# The roots are folders of links into src/, made when CMake configures.
set(BUSRIDE_LAYERS_DIR ${CMAKE_BINARY_DIR}/layers)
set(BUSRIDE_BACKEND_FOLDERS window physics)
set(BUSRIDE_GAME_FOLDERS state level controls screens audio ads replay)

# Headers of the backends' libraries that the engine and the game must not reach even though
# they lie in the compiler's default search path.
set(BUSRIDE_BACKEND_ONLY_HEADERS
  SDL.h SDL_mixer.h SDL_opengl.h SDL2/SDL.h SDL2/SDL_mixer.h SDL2/SDL_opengl.h
  epoxy/gl.h epoxy/glx.h epoxy/egl.h GL/gl.h GL/glext.h GL/glx.h GLES2/gl2.h GLES3/gl3.h EGL/egl.h
  btBulletDynamicsCommon.h btBulletCollisionCommon.h
  bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h
  bullet/BulletDynamics/Vehicle/btRaycastVehicle.h bullet/LinearMath/btVector3.h)

file(REMOVE_RECURSE ${BUSRIDE_LAYERS_DIR})

function(busride_link_entries root)
  foreach(entry IN LISTS ARGN)
    cmake_path(GET entry FILENAME name)
    file(CREATE_LINK ${entry} ${root}/${name} SYMBOLIC)
  endforeach()
endfunction()

file(GLOB platform_entries LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*)
set(engine_entries ${platform_entries})
set(backend_entries "")
foreach(folder IN LISTS BUSRIDE_BACKEND_FOLDERS)
  list(REMOVE_ITEM engine_entries ${CMAKE_SOURCE_DIR}/src/platform/${folder})
  list(APPEND backend_entries ${CMAKE_SOURCE_DIR}/src/platform/${folder})
endforeach()
list(FILTER engine_entries EXCLUDE REGEX "\\.cpp$")
file(MAKE_DIRECTORY ${BUSRIDE_LAYERS_DIR}/engine/platform ${BUSRIDE_LAYERS_DIR}/backends/platform
     ${BUSRIDE_LAYERS_DIR}/game)
busride_link_entries(${BUSRIDE_LAYERS_DIR}/engine/platform ${engine_entries})
busride_link_entries(${BUSRIDE_LAYERS_DIR}/backends/platform ${backend_entries})
set(game_entries "")
foreach(folder IN LISTS BUSRIDE_GAME_FOLDERS)
  list(APPEND game_entries ${CMAKE_SOURCE_DIR}/src/${folder})
endforeach()
busride_link_entries(${BUSRIDE_LAYERS_DIR}/game ${game_entries})

foreach(header IN LISTS BUSRIDE_BACKEND_ONLY_HEADERS)
  file(WRITE ${BUSRIDE_LAYERS_DIR}/backend-only/${header}
    "#error \"busride layering: <${header}> belongs to the backends (platform/window, platform/physics); "
    "the engine and the game go through the engine's interfaces\"\n")
endforeach()

# Sources of each layer.
file(GLOB_RECURSE BUSRIDE_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/*.cpp)
set(BUSRIDE_BACKEND_SOURCES "")
foreach(folder IN LISTS BUSRIDE_BACKEND_FOLDERS)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/platform/${folder}/*.cpp)
  list(APPEND BUSRIDE_BACKEND_SOURCES ${sources})
  list(FILTER BUSRIDE_ENGINE_SOURCES EXCLUDE REGEX "/src/platform/${folder}/")
endforeach()
set(BUSRIDE_GAME_SOURCES "")
foreach(folder IN LISTS BUSRIDE_GAME_FOLDERS)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  list(APPEND BUSRIDE_GAME_SOURCES ${sources})
endforeach()

# Gives a target the include root, libraries and precompiled headers of a layer. Object
# libraries, so that the component registrations (static initialisers) are never dropped by the
# linker: whoever links a layer gets every one of its objects.
function(busride_layer target layer)
  target_precompile_headers(${target} PRIVATE ${BUSRIDE_PCH})
  if(layer STREQUAL "engine")
    target_include_directories(${target} PUBLIC ${BUSRIDE_LAYERS_DIR}/engine)
    target_include_directories(${target} PRIVATE ${BUSRIDE_LAYERS_DIR}/backend-only)
    target_compile_definitions(${target} PUBLIC GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL)
    target_link_libraries(${target} PUBLIC glm::glm nlohmann_json::nlohmann_json
                          PRIVATE SQLite::SQLite3 PkgConfig::STB)
  elseif(layer STREQUAL "backends")
    target_include_directories(${target} PUBLIC ${BUSRIDE_LAYERS_DIR}/backends)
    target_include_directories(${target} SYSTEM PRIVATE ${BULLET_INCLUDE_DIRS})
    target_link_libraries(${target} PUBLIC busride_engine
                          PRIVATE SDL2::SDL2 SDL2_mixer::SDL2_mixer busride_gl PkgConfig::STB
                                  ${BULLET_LIBRARIES})
  elseif(layer STREQUAL "game")
    target_include_directories(${target} PUBLIC ${BUSRIDE_LAYERS_DIR}/game)
    target_include_directories(${target} PRIVATE ${BUSRIDE_LAYERS_DIR}/backend-only)
    target_link_libraries(${target} PUBLIC busride_engine)
  else()
    message(FATAL_ERROR "busride_layer: unknown layer ${layer}")
  endif()
endfunction()

# A probe in tests/layering/ is a source compiled as part of a layer (its name starts with the
# layer's name); its first line says whether that must build ("// expect: builds") or fail with
# a message matching a pattern ("// expect: fails <regex>"). Each is a CTest test.
function(busride_layering_tests)
  file(GLOB probes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/layering/*.cpp)
  foreach(probe IN LISTS probes)
    cmake_path(GET probe STEM name)
    string(REGEX MATCH "^[a-z]+" layer ${name})
    set(target layering_probe_${name})
    add_library(${target} OBJECT EXCLUDE_FROM_ALL ${probe})
    busride_layer(${target} ${layer})
    # A probe is one include: a precompiled header would cost more than it saves.
    set_target_properties(${target} PROPERTIES DISABLE_PRECOMPILE_HEADERS ON)
    file(STRINGS ${probe} expectation LIMIT_COUNT 1 REGEX "^// expect: ")
    string(REGEX REPLACE "^// expect: " "" expectation "${expectation}")
    add_test(NAME IncludeLayering.${name}
             COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DTARGET=${target}
                     "-DEXPECT=${expectation}" -P ${CMAKE_SOURCE_DIR}/cmake/CheckLayeringProbe.cmake)
    # Probes are built by the build tool in this build tree: one at a time.
    set_tests_properties(IncludeLayering.${name} PROPERTIES RESOURCE_LOCK busride_build_tree)
  endforeach()
endfunction()
