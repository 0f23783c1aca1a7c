# Installs the build into a fresh prefix and starts the installed game headless: it must find
# its content under share/ without being told, and carry its desktop entry and icons.
#   cmake -DBUILD_DIR=<build> -DPREFIX=<empty folder> -P InstallTest.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

foreach(file bin/sidestrike share/sidestrike/scenes/menu.json
             share/applications/sidestrike.desktop
             share/icons/hicolor/scalable/apps/sidestrike.svg
             share/icons/hicolor/48x48/apps/sidestrike.png
             share/icons/hicolor/128x128/apps/sidestrike.png
             share/icons/hicolor/256x256/apps/sidestrike.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(GLOB_RECURSE notes RELATIVE ${PREFIX} ${PREFIX}/share/sidestrike/*.md)
if(notes)
  message(FATAL_ERROR "installed with the game, though no player reads them: ${notes}")
endif()

# The entry as a desktop reads it: desktop-file-validate (desktop-file-utils) refuses what a
# desktop would refuse or misread, and scripts/setup installs it.
find_program(VALIDATE desktop-file-validate)
if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/sidestrike.desktop
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate refuses the installed entry:\n${out}")
  endif()
endif()
file(READ ${PREFIX}/share/applications/sidestrike.desktop entry)
foreach(line "Exec=sidestrike" "Icon=sidestrike" "Type=Application")
  string(FIND "${entry}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the desktop entry has no ${line}")
  endif()
endforeach()

set(game ${PREFIX}/bin/sidestrike)
execute_process(COMMAND ${game} --version OUTPUT_VARIABLE version RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version MATCHES "^sidestrike [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "--version said \"${version}\" (status ${status})")
endif()

# Started from another folder, so nothing beside the working directory can help it.
execute_process(COMMAND ${game} --headless --frames 5 --seed 1 --prefs ${PREFIX}/prefs.sqlite
                --screenshot ${PREFIX}/shot.png
                WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
if(NOT status EQUAL 0 OR NOT EXISTS ${PREFIX}/shot.png)
  message(FATAL_ERROR "the installed game did not run (status ${status}):\n${out}")
endif()

# And the content it read is the installed one: break it there, and the game names it.
file(WRITE ${PREFIX}/share/sidestrike/scenes/menu.json "{ not json")
execute_process(COMMAND ${game} --headless --frames 5 --prefs ${PREFIX}/prefs.sqlite
                WORKING_DIRECTORY ${PREFIX} RESULT_VARIABLE status OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
string(FIND "${out}" "${PREFIX}/share/sidestrike/scenes/menu.json" named)
if(NOT status EQUAL 1 OR named EQUAL -1)
  message(FATAL_ERROR "the installed game did not read share/sidestrike (status ${status}):\n${out}")
endif()
file(REMOVE_RECURSE ${PREFIX})
