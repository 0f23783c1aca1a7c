# The browser build of the game: index.js, index.wasm and index.data beside the page's own
# index.html and page.js (web/), the content and the fonts preloaded into the data file at the
# paths the game reads in the browser. tools/web/release.py makes the release folder from these.
set(SIDESTRIKE_WEB_PAGE ${CMAKE_CURRENT_LIST_DIR}/../web)
set(SIDESTRIKE_WEB_FONTS /usr/share/fonts/truetype/dejavu
    CACHE PATH "Where the DejaVu fonts the browser build packs are")
set(SIDESTRIKE_WEB_PYTHON /usr/bin/python3
    CACHE FILEPATH "The Python with Debian's fontTools, which cuts the fonts down")

# web_program(<target>): the link flags every program for the page takes.
function(web_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .js
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    -sENVIRONMENT=web
    -lidbfs.js
    "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]")
  # The page, which downloads the game's files itself (copied again whenever they change:
  # configure_file makes them dependencies of the build's configuration).
  foreach(file index.html page.js)
    configure_file(${SIDESTRIKE_WEB_PAGE}/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
  endforeach()
endfunction()

# web_files(<target> <source>@<path in the browser>...): packs files into the data file.
function(web_files target)
  foreach(pair IN LISTS ARGN)
    target_link_options(${target} PRIVATE "SHELL:--preload-file ${pair}")
    string(REGEX REPLACE "@.*" "" from "${pair}")
    if(IS_DIRECTORY "${from}")
      file(GLOB_RECURSE packed CONFIGURE_DEPENDS "${from}/*")
    else()
      set(packed "${from}")
    endif()
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${packed})
  endforeach()
endfunction()

# web_fonts(<target>): the two DejaVu fonts cut down to what the game's texts use, packed
# into <target>'s data file under /fonts.
function(web_fonts target)
  set(dir ${CMAKE_BINARY_DIR}/fonts)
  set(fonts ${dir}/DejaVuSans.ttf ${dir}/DejaVuSans-Bold.ttf)
  set(source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/..)
  file(GLOB_RECURSE texts CONFIGURE_DEPENDS ${source}/content/*.json ${source}/content/*.txt
       ${source}/src/*.cpp ${source}/src/*.h)
  add_custom_command(OUTPUT ${fonts}
    COMMAND ${SIDESTRIKE_WEB_PYTHON} ${source}/tools/web/subset_fonts.py
            --content ${source}/content --sources ${source}/src --out ${dir}
            ${SIDESTRIKE_WEB_FONTS}/DejaVuSans.ttf ${SIDESTRIKE_WEB_FONTS}/DejaVuSans-Bold.ttf
    DEPENDS ${source}/tools/web/subset_fonts.py ${texts}
    COMMENT "Cutting the fonts down to the game's characters")
  add_custom_target(${target}_fonts DEPENDS ${fonts})
  add_dependencies(${target} ${target}_fonts)
  target_link_options(${target} PRIVATE "SHELL:--preload-file ${dir}@/fonts")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${fonts})
endfunction()

# The code no frame of a fight runs (the shop and its items, the saves, the web requests, the
# checks of the content at start) is built for size; the rest keeps its speed, since the game's
# code built for size takes about half as long again a frame.
set(SIDESTRIKE_WEB_SMALL_CODE game_economy game_items game_events platform_net platform_prefs
    platform_services platform_device platform_log platform_time sidestrike_app_check
    sidestrike_app_options sidestrike_app_session sidestrike_app_play platform_resources
    CACHE STRING "The libraries of the browser build compiled for size (-Oz)")
foreach(library IN LISTS SIDESTRIKE_WEB_SMALL_CODE)
  if(TARGET ${library})
    target_compile_options(${library} PRIVATE -Oz)
  endif()
endforeach()
# Within the libraries a fight's frames run, the files that work only as content is read (a scene,
# a clip, a picture, a font) and the menus' own managers are built for size too: together with
# SQLite's unused parts left out (scripts/web), they keep the wasm within 1 MiB gzipped.
set(SIDESTRIKE_WEB_SMALL_SOURCES
    src/platform/core/ContentLoader.cpp src/platform/core/LoadContext.cpp
    src/platform/animation/ClipReader.cpp src/platform/animation/JsonFileContext.cpp
    src/platform/animation/AnimationKinds.cpp src/platform/audio/WavReader.cpp
    src/platform/audio/WavWriter.cpp src/platform/input/InputScript.cpp
    src/platform/core/Reflection.cpp src/platform/render/PictureHeader.cpp
    src/platform/render/PngFile.cpp src/platform/ui/Fonts.cpp src/platform/ui/OperationBinding.cpp
    src/platform/engine/MessageBox.cpp src/platform/engine/SystemMessages.cpp
    src/platform/engine/PixelRelease.cpp src/match/StopperCheck.cpp
    src/interface/UIManager.cpp src/interface/UIScreen.cpp src/interface/UIPopup.cpp
    src/interface/TutorialManager.cpp src/interface/Toggler.cpp src/interface/Wardrobe.cpp
    src/interface/Outfit.cpp src/interface/ToastManager.cpp)
foreach(file IN LISTS SIDESTRIKE_WEB_SMALL_SOURCES)
  # A project of its own that takes this file (the probe) has none of the game's sources.
  if(EXISTS ${CMAKE_SOURCE_DIR}/${file})
    get_filename_component(folder ${CMAKE_SOURCE_DIR}/${file} DIRECTORY)
    set_property(SOURCE ${CMAKE_SOURCE_DIR}/${file} DIRECTORY ${folder} APPEND PROPERTY
                 COMPILE_OPTIONS -Oz)
  endif()
endforeach()

if(TARGET sidestrike)
  web_program(sidestrike)
  web_files(sidestrike ${SIDESTRIKE_SOURCE_CONTENT}@/content)
  web_fonts(sidestrike)
endif()
