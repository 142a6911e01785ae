# The browser build (emscripten): the libraries the native build finds on the system come from
# the folder scripts/web-deps.sh fills (BUSRIDE_WEB_DEPS), under the same target names, so the
# layers link them as they do natively.
set(BUSRIDE_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps" CACHE PATH "libraries built by scripts/web-deps.sh")
if(NOT EXISTS "${BUSRIDE_WEB_DEPS}/stamp")
  message(FATAL_ERROR "no web libraries in ${BUSRIDE_WEB_DEPS}: scripts/build-web.sh builds them first")
endif()
set(deps_include "${BUSRIDE_WEB_DEPS}/include")
set(deps_lib "${BUSRIDE_WEB_DEPS}/lib")

function(busride_web_library name)
  cmake_parse_arguments(arg "NO_SYSTEM" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDE}")
  if(arg_NO_SYSTEM)
    # -I rather than -isystem: emcc puts the sysroot's SDL 1 folder first among system folders.
    set_target_properties(${name} PROPERTIES IMPORTED_NO_SYSTEM ON)
  endif()
  if(arg_LIBS)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${arg_LIBS}")
  endif()
endfunction()

# <SDL.h> and <SDL_mixer.h> come from SDL2's own folder, found before the sysroot's SDL 1 headers.
busride_web_library(SDL2::SDL2 NO_SYSTEM INCLUDE ${deps_include}/SDL2 LIBS ${deps_lib}/libSDL2.a)
busride_web_library(SDL2_mixer::SDL2_mixer NO_SYSTEM INCLUDE ${deps_include}/SDL2
                    LIBS ${deps_lib}/libSDL2_mixer.a SDL2::SDL2)
busride_web_library(SQLite::SQLite3 INCLUDE ${deps_include} LIBS ${deps_lib}/libsqlite3.a)
busride_web_library(PkgConfig::STB INCLUDE ${deps_include} LIBS ${deps_lib}/libstb.a)
busride_web_library(glm::glm INCLUDE ${deps_include})
busride_web_library(nlohmann_json::nlohmann_json INCLUDE ${deps_include})
busride_web_library(CLI11::CLI11 INCLUDE ${deps_include})
set(BULLET_INCLUDE_DIRS ${deps_include}/bullet)
set(BULLET_LIBRARIES ${deps_lib}/libBulletDynamics.a ${deps_lib}/libBulletCollision.a ${deps_lib}/libLinearMath.a)

# The game catches exceptions (bad scene files, command-line errors): emscripten turns catching
# off unless asked. WebAssembly's own exceptions, not JavaScript's: with those every call that may
# throw leaves the module through a JavaScript wrapper, and the module is a tenth larger. Its C++
# library has coroutines only as std::experimental, which clang 14 calls deprecated.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Link options of the game: one build for the browser and for node (the headless runner under
# node is how the browser build's game logic is checked against the native binary), WebGL 2,
# the browser store's file systems, and the data file of assets and fonts.
function(busride_web_executable target)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(${target} PRIVATE
    -sENVIRONMENT=web,node
    -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sFORCE_FILESYSTEM=1 -lidbfs.js -lnodefs.js
    # FS for the page (the store's IndexedDB folder), ccall for its look at the game.
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    # SDL's audio calls these library helpers (emscripten's own SDL port adds them); the list is
    # in a file since its names start with "$", which the shell would expand.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json
    # main()'s status becomes node's exit status.
    -sEXIT_RUNTIME=1
    "SHELL:--extern-pre-js ${CMAKE_SOURCE_DIR}/web/node-pre.js"
    "SHELL:--closure 0"
    # The assets at /assets (where the game looks in this build), the two faces where it looks
    # for them on a desktop.
    # (SHELL: keeps the repeated option, which CMake would fold into one.)
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE packaged CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/node-pre.js;${CMAKE_SOURCE_DIR}/web/sdl-library-funcs.json;${packaged}")
endfunction()
