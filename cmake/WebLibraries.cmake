# The browser build's libraries: SDL2, SDL2_image, SDL2_ttf (with FreeType), Box2D and SQLite,
# built for WebAssembly by scripts/web into one prefix; OpenAL is emscripten's own, written in
# JavaScript over Web Audio.
set(SIDESTRIKE_WEB_DEPS "" CACHE PATH "The prefix scripts/web built the browser's libraries into")
if(NOT SIDESTRIKE_WEB_DEPS OR NOT EXISTS "${SIDESTRIKE_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "The browser build needs its libraries: build it with scripts/web "
                      "(SIDESTRIKE_WEB_DEPS='${SIDESTRIKE_WEB_DEPS}' holds none).")
endif()
list(APPEND CMAKE_PREFIX_PATH "${SIDESTRIKE_WEB_DEPS}")
# On the desktop the system's include folder is searched by every target; the prefix is that
# folder here (some targets include the header-only JSON library without linking its target).
include_directories(SYSTEM "${SIDESTRIKE_WEB_DEPS}/include")
list(APPEND CMAKE_FIND_ROOT_PATH "${SIDESTRIKE_WEB_DEPS}")
# Emscripten's own sysroot has a package file for SDL2 that asks for its SDL port, which it
# would download: each package is pinned to the one built here.
foreach(package SDL2 SDL2_image SDL2_ttf box2d freetype)
  set(${package}_DIR "${SIDESTRIKE_WEB_DEPS}/lib/cmake/${package}" CACHE PATH "" FORCE)
endforeach()
set(nlohmann_json_DIR "${SIDESTRIKE_WEB_DEPS}/share/cmake/nlohmann_json" CACHE PATH "" FORCE)

# Emscripten's OpenAL is a JavaScript library with no archive for find_package to find: the
# target stands in for it, and the cached paths tell FindOpenAL it is there.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
set_target_properties(OpenAL::OpenAL PROPERTIES INTERFACE_LINK_OPTIONS "-lopenal")
set(OPENAL_LIBRARY openal CACHE STRING "Emscripten's OpenAL, linked with -lopenal")
set(OPENAL_INCLUDE_DIR "${EMSCRIPTEN_SYSROOT}/include/AL" CACHE PATH "Emscripten's OpenAL headers")

# SDL2_image reads PNG through its built-in stb decoder, yet its package file still asks for
# libpng; an empty target answers that without linking one.
add_library(PNG::PNG INTERFACE IMPORTED)

# Only the static SDL2_image and SDL2_ttf are built, and their package files name only the
# static targets: the names the game links to stand for them.
find_package(SDL2_image REQUIRED)
find_package(SDL2_ttf REQUIRED)
foreach(library SDL2_image SDL2_ttf)
  if(NOT TARGET ${library}::${library})
    add_library(${library}::${library} INTERFACE IMPORTED)
    set_target_properties(${library}::${library} PROPERTIES
                          INTERFACE_LINK_LIBRARIES ${library}::${library}-static)
  endif()
endforeach()
# Emscripten leaves exceptions out unless asked (a throw would abort the page), and the game
# answers broken content and replies by catching what its readers throw. WebAssembly's own
# exceptions cost far less code than emscripten's JavaScript ones, which wrap every call that
# may throw in a call out to JavaScript and back (every browser of the last years has them).
set(SIDESTRIKE_WEB_EXCEPTIONS wasm CACHE STRING
    "How the browser build throws: wasm (WebAssembly's exceptions) or js (emscripten's older ones)")
if(SIDESTRIKE_WEB_EXCEPTIONS STREQUAL "js")
  add_compile_options(-fexceptions)
  add_link_options(-fexceptions)
else()
  add_compile_options(-fwasm-exceptions)
  add_link_options(-fwasm-exceptions)
endif()
# What the game's own code is compiled and linked for: a phone downloads every byte of the wasm,
# and -O2 is within 5 % of -O3's size for the frame time of -O3 (measured with
# tests/web/measure; -Os and -Oz take about half as long again a frame).
set(SIDESTRIKE_WEB_OPTIMIZE -O2 CACHE STRING
    "The optimisation flag of the browser build (-O2, -O3, -Os, -Oz); empty keeps the build type's")
if(SIDESTRIKE_WEB_OPTIMIZE)
  add_compile_options(${SIDESTRIKE_WEB_OPTIMIZE})
  add_link_options(${SIDESTRIKE_WEB_OPTIMIZE})
endif()
