# How Pellavon installs: `cmake --install build/release --prefix P` (DESTDIR
# too). The tree is relocatable: every program lives in lib/pellavon (the
# launcher runs the others from its own folder and finds the sample issue
# from there); bin/ holds relative links to the ones a person starts.
#
#   bin/pellavon vexum mkissue qrxpic     -> ../lib/pellavon/...
#   lib/pellavon/                         the programs, pellavon-window.so, pellavon-codecs.so,
#                                         pellavon-render-probe
#   share/pellavon/issues/sample          the sample issue (one disk)
#   share/pellavon/issues/sample-360k     the same on 360 KB disks
#   share/pellavon/web                    the web engine, when it was built
#   share/man/man1, man6                  the manual pages
#   share/doc/pellavon                    README, the guide, docs
#   share/applications, icons, metainfo   the desktop entry
#   share/bash-completion/completions     completion for pellavon
include(GNUInstallDirs)

set(PELLAVON_PROGRAM_DIR lib/pellavon)
set(PELLAVON_SAMPLE_DIR ${CMAKE_INSTALL_DATADIR}/pellavon/issues/sample)

# The manual pages: written by hand in docs/man, with the version and the
# sample's place put in, compressed as Debian keeps them.
set(MAN_OUT ${CMAKE_BINARY_DIR}/man)
set(MAN_PAGES)
foreach(page pellavon.6 vexum.1 mkissue.1 qrxpic.1)
  set(VERSION ${PROJECT_VERSION})
  set(SAMPLEDIR ${CMAKE_INSTALL_FULL_DATADIR}/pellavon/issues/sample)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page} ${MAN_OUT}/${page} @ONLY)
  add_custom_command(OUTPUT ${MAN_OUT}/${page}.gz
    COMMAND gzip -9nc ${page} > ${page}.gz
    DEPENDS ${MAN_OUT}/${page} WORKING_DIRECTORY ${MAN_OUT} VERBATIM)
  list(APPEND MAN_PAGES ${MAN_OUT}/${page}.gz)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${MAN_OUT}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_PAGES})

install(FILES ${PROJECT_SOURCE_DIR}/dist/pellavon.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME pellavon)

# The programs, together in one folder: the launcher runs qrx, videzo,
# glyfall and vexum from its own folder, and every program finds the window
# and codecs modules beside itself.
set(PELLAVON_PROGRAMS pellavon qrx vexum videzo glyfall mkissue qrxpic)
install(TARGETS ${PELLAVON_PROGRAMS} RUNTIME DESTINATION ${PELLAVON_PROGRAM_DIR})
if(TARGET pellavon_window)
  install(TARGETS pellavon_window LIBRARY DESTINATION ${PELLAVON_PROGRAM_DIR})
  install(TARGETS pellavon_render_probe RUNTIME DESTINATION ${PELLAVON_PROGRAM_DIR})
endif()
install(TARGETS pellavon_codecs LIBRARY DESTINATION ${PELLAVON_PROGRAM_DIR})
# The ones a person starts, as relative links, so the tree can be moved.
foreach(program pellavon vexum mkissue qrxpic)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK ../${PELLAVON_PROGRAM_DIR}/${program} \"\${link}\" SYMBOLIC)
    message(STATUS \"Installing: \${link} -> ../${PELLAVON_PROGRAM_DIR}/${program}\")")
endforeach()

# The sample issue in both layouts, and the shell's pictures for mkissue.
install(DIRECTORY ${CMAKE_BINARY_DIR}/issue/disk/ DESTINATION ${PELLAVON_SAMPLE_DIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/issue/360k/ DESTINATION ${PELLAVON_SAMPLE_DIR}-360k)
install(FILES ${CMAKE_BINARY_DIR}/pictures/STANDARD.QRX DESTINATION ${CMAKE_INSTALL_DATADIR}/pellavon)

# The web edition's engine (its page and module) for `mkissue --web`: the
# `web` preset builds it in a tree of its own (scripts/web.sh), with
# emscripten, which a build of the programs does without. Installed when it
# was built there before the install; without it the installed mkissue
# says how to get it.
set(PELLAVON_WEB_ENGINE_DIR ${PROJECT_SOURCE_DIR}/build/web/engine CACHE PATH
    "Where the web preset wrote the web edition's engine (installed to share/pellavon/web when it is there)")
install(CODE "
  set(engine \"${PELLAVON_WEB_ENGINE_DIR}\")
  set(files index.html pellavon.js pellavon.wasm)
  set(missing)
  foreach(f \${files})
    if(NOT EXISTS \"\${engine}/\${f}\")
      list(APPEND missing \${f})
    endif()
  endforeach()
  if(missing)
    list(JOIN missing \", \" missing)
    message(STATUS \"Not installing the web edition's engine: no \${missing} in \${engine} (scripts/web.sh --build-only builds it)\")
  else()
    list(TRANSFORM files PREPEND \"\${engine}/\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/pellavon/web\" TYPE FILE FILES \${files})
  endif()")

install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES docs/front-ends.md docs/quirks.md docs/virtual-pc.md DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(DIRECTORY docs/images DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
install(FILES assets/issue/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME issue-guide.md)

# Where the launcher finds the installed sample from its own folder.
file(RELATIVE_PATH SAMPLE_FROM_PROGRAMS /p/${PELLAVON_PROGRAM_DIR} /p/${PELLAVON_SAMPLE_DIR})
target_compile_definitions(pellavon PRIVATE PELLAVON_SAMPLE_FROM_PROGRAMS="${SAMPLE_FROM_PROGRAMS}")

# The desktop: the entry, the icon at every hicolor size (drawn natively up
# to 64 pixels, larger by whole pixels) and the AppStream metainfo.
set(PELLAVON_APP_ID org.pellavon.Pellavon)
set(PELLAVON_SCREENSHOT_URL "https://pellavon.org/screenshots" CACHE STRING
    "Where the metainfo's screenshots (docs/images) are published")
set(ICON_OUT ${CMAKE_BINARY_DIR}/icons)
set(ICONS)
foreach(size 16 24 32 48 64 128 256)
  if(size GREATER 64)
    math(EXPR factor "${size} / 64")
    set(from ${PROJECT_SOURCE_DIR}/assets/icons/pellavon-64.png)
  else()
    set(factor 1)
    set(from ${PROJECT_SOURCE_DIR}/assets/icons/pellavon-${size}.png)
  endif()
  set(icon ${ICON_OUT}/${size}x${size}/pellavon.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ICON_OUT}/${size}x${size}
    COMMAND pixel_scale ${from} ${icon} ${factor}
    DEPENDS pixel_scale ${from} VERBATIM)
  list(APPEND ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(icons ALL DEPENDS ${ICONS})
set(VERSION ${PROJECT_VERSION})
set(SCREENSHOT_URL ${PELLAVON_SCREENSHOT_URL})
configure_file(dist/${PELLAVON_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/${PELLAVON_APP_ID}.metainfo.xml @ONLY)
install(FILES dist/${PELLAVON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/dist/${PELLAVON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package: `cpack -G DEB` in the build folder. Its dependencies
# are worked out from the binaries (dpkg-shlibdeps); the programs are
# stripped; the copyright file and the changelog go where Debian keeps them.
set(DOC_OUT ${CMAKE_BINARY_DIR}/dist)
add_custom_command(OUTPUT ${DOC_OUT}/changelog.gz
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/dist/changelog > ${DOC_OUT}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog VERBATIM)
add_custom_target(debian_docs ALL DEPENDS ${DOC_OUT}/changelog.gz)
install(FILES dist/copyright ${DOC_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pellavon)
set(CPACK_PACKAGE_VENDOR "The Pellavon developers")
set(PELLAVON_MAINTAINER "The Pellavon developers <maintainers@pellavon.org>" CACHE STRING
    "The package's maintainer, name and mail address")
set(CPACK_PACKAGE_CONTACT "${PELLAVON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# "misc": Debian's games section wants its programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window module takes the virtual PC from the program that opens it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${PELLAVON_PROGRAM_DIR})
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups-client")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-era disk magazine issue, rebuilt for Linux")
set(CPACK_PACKAGE_DESCRIPTION "Pellavon is one issue disk of a disk magazine from the days of DOS: the
issue shell with its menus, articles, pictures and animations in EGA
graphics or a text screen, the typing game Glyfall and the utility Vexum,
on a virtual PC that shows itself in a window or a terminal.
.
Print jobs become PDF files; mkissue builds issues of one's own.")
include(CPack)
