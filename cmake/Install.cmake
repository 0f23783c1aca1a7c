# `cmake --install build --prefix P` lays the game out as a desktop expects it:
#   P/bin/sidestrike                      the game, which finds its content in ../share/sidestrike
#   P/share/sidestrike/                   the content
#   P/share/applications/sidestrike.desktop
#   P/share/icons/hicolor/scalable/apps/sidestrike.svg and .../<N>x<N>/apps/sidestrike.png
include(GNUInstallDirs)

set(SIDESTRIKE_ICON_SIZES 48 128 256)
set(SIDESTRIKE_ICON_SVG ${CMAKE_SOURCE_DIR}/packaging/sidestrike.svg)

# The fixed-size pictures are rendered from the SVG at build time, so only the SVG is kept.
add_executable(sidestrike_icon ${CMAKE_SOURCE_DIR}/tools/icon/RenderIcon.cpp)
target_link_libraries(sidestrike_icon PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(icon_pngs)
foreach(size IN LISTS SIDESTRIKE_ICON_SIZES)
  set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/sidestrike.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND sidestrike_icon ${SIDESTRIKE_ICON_SVG} ${size} ${png}
    DEPENDS sidestrike_icon ${SIDESTRIKE_ICON_SVG}
    COMMENT "Rendering the ${size} pixel icon")
  list(APPEND icon_pngs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(sidestrike_icons ALL DEPENDS ${icon_pngs})

if(TARGET sidestrike)
  install(TARGETS sidestrike RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The content folder's Markdown notes are for the people who draw and write it, not for the game.
install(DIRECTORY ${SIDESTRIKE_SOURCE_CONTENT}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/sidestrike
        PATTERN "*.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/sidestrike.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${SIDESTRIKE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
