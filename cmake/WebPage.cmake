# The browser build of the game: build/web/index.html with index.js, index.wasm and index.data,
# the content and the fonts preloaded into the data file at the paths the game reads in the
# browser.
set(SIDESTRIKE_WEB_PAGE ${CMAKE_CURRENT_LIST_DIR}/../web)
set(SIDESTRIKE_WEB_FONTS /usr/share/fonts/truetype/dejavu
    CACHE PATH "Where the DejaVu fonts the browser build packs are")

# web_program(<target>): the link flags every program for the page takes.
function(web_program target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX .html
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=0
    -lidbfs.js
    "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\"]"
    # 3.1.6 would minify the page with a tool Debian's node cannot load.
    -sMINIFY_HTML=0
    --shell-file ${SIDESTRIKE_WEB_PAGE}/shell.html)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${SIDESTRIKE_WEB_PAGE}/shell.html)
  # The page's own script, which the shell loads before the game's (copied again whenever it
  # changes: configure_file makes it a dependency of the build's configuration).
  configure_file(${SIDESTRIKE_WEB_PAGE}/page.js ${CMAKE_BINARY_DIR}/page.js COPYONLY)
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

if(TARGET sidestrike)
  web_program(sidestrike)
  web_files(sidestrike ${SIDESTRIKE_SOURCE_CONTENT}@/content
            ${SIDESTRIKE_WEB_FONTS}/DejaVuSans.ttf@/fonts/DejaVuSans.ttf
            ${SIDESTRIKE_WEB_FONTS}/DejaVuSans-Bold.ttf@/fonts/DejaVuSans-Bold.ttf)
endif()
