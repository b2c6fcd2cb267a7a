# How Pellavon installs: `cmake --install build/release --prefix P` (DESTDIR
# too). The tree is relocatable: every program lives in lib/pellavon (the
# launcher runs the others from its own folder and finds the sample issue
# from there); bin/ holds relative links to the ones a person starts.
#
#   bin/pellavon vexum mkissue qrxpic     -> ../lib/pellavon/...
#   lib/pellavon/                         the programs, pellavon-window.so
#   share/pellavon/issues/sample          the sample issue (one disk)
#   share/pellavon/issues/sample-360k     the same on 360 KB disks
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
