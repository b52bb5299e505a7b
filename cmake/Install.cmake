# `cmake --install` lays the app out as a desktop app: the program in bin/, the content in
# share/abcplay/ (found by the program through its own prefix), desktop entries, AppStream
# metadata, the icons and the manual page. `make package` turns the same layout into a .deb with
# CPack.
set(ABCPLAY_ID example.abcplay.AbcPlay)
set(ABCPLAY_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/abcplay)
set(ABCPLAY_FULL_CONTENT_DIR ${CMAKE_INSTALL_FULL_DATADIR}/abcplay)
set(ABCPLAY_FULL_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})

# Fonts that Debian packages ship byte for byte as the pack has them: where the system holds them
# at configure time, the installed pack leaves them out and the package depends on their font
# packages; the app reads a face missing from the pack from the system's copy (AppInfo.cpp names
# the same paths). A link would not do: a pack's files must not lead out of it. Elsewhere the
# pack's copy is installed.
set(ABCPLAY_SYSTEM_FONTS
    "Andika-Regular.ttf|/usr/share/fonts/truetype/andika|fonts-sil-andika"
    "OpenSans-Regular.ttf|/usr/share/fonts/truetype/open-sans|fonts-open-sans"
    "NotoSansDevanagari-Regular.ttf|/usr/share/fonts/truetype/noto|fonts-noto-core")
set(ABCPLAY_FONT_PACKAGES)
set(ABCPLAY_FONT_EXCLUDES)
foreach(entry ${ABCPLAY_SYSTEM_FONTS})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 font)
  list(GET parts 1 folder)
  list(GET parts 2 package)
  file(SHA256 ${CMAKE_SOURCE_DIR}/Assets/Fonts/${font} shipped)
  set(system "")
  if(EXISTS ${folder}/${font})
    file(SHA256 ${folder}/${font} system)
  endif()
  if(system STREQUAL shipped)
    list(APPEND ABCPLAY_FONT_PACKAGES ${package})
    list(APPEND ABCPLAY_FONT_EXCLUDES PATTERN ${font} EXCLUDE)
  endif()
endforeach()

install(TARGETS abcplay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The English pack, and the Hindi pack whose shared folders link back to it.
install(DIRECTORY Assets DESTINATION ${ABCPLAY_CONTENT_DIR} ${ABCPLAY_FONT_EXCLUDES})
install(DIRECTORY packs/hi DESTINATION ${ABCPLAY_CONTENT_DIR}/packs)
install(FILES dist/${ABCPLAY_ID}.desktop dist/${ABCPLAY_ID}.Hindi.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${ABCPLAY_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY dist/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES README.md dist/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed without names or times in the header, so that every build makes the same bytes.
find_program(GZIP gzip REQUIRED)
set(ABCPLAY_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/dist/changelog.gz)
add_custom_command(OUTPUT ${ABCPLAY_CHANGELOG_GZ}
                   COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/dist/debian/changelog > ${ABCPLAY_CHANGELOG_GZ}
                   DEPENDS dist/debian/changelog VERBATIM)

# The manual page is made from the program's own --help and --version, with the sections
# --help has no room for.
find_program(HELP2MAN help2man REQUIRED)
set(ABCPLAY_MAN_NAME "the letters of the alphabet for young children")
# The date of the release in dist/debian/changelog, for the page's footer.
set(ABCPLAY_RELEASE_EPOCH 1798286400)
configure_file(dist/abcplay.h2m.in ${CMAKE_BINARY_DIR}/dist/abcplay.h2m @ONLY)
set(ABCPLAY_MAN_GZ ${CMAKE_BINARY_DIR}/dist/abcplay.1.gz)
add_custom_command(
  OUTPUT ${ABCPLAY_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ABCPLAY_RELEASE_EPOCH}
          ${HELP2MAN} --no-info --section=1 --name=${ABCPLAY_MAN_NAME}
          --include=${CMAKE_BINARY_DIR}/dist/abcplay.h2m --output=${CMAKE_BINARY_DIR}/dist/abcplay.1
          $<TARGET_FILE:abcplay>
  COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/dist/abcplay.1
  DEPENDS abcplay ${CMAKE_BINARY_DIR}/dist/abcplay.h2m VERBATIM)
add_custom_target(abcplay-docs ALL DEPENDS ${ABCPLAY_CHANGELOG_GZ} ${ABCPLAY_MAN_GZ})
install(FILES ${ABCPLAY_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${ABCPLAY_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME abcplay)
set(CPACK_PACKAGE_VENDOR "The ABC Play developers")
set(CPACK_PACKAGE_CONTACT "The ABC Play developers <maintainers@abcplay.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alphabet app for young children with pictures, speech and games")
# Lines short enough for Debian's tools, which show each one indented by a space.
set(CPACK_PACKAGE_DESCRIPTION "ABC Play teaches young children the letters of the alphabet through
pictures, recorded speech and four activities: a letter grid with slides,
letter bingo, balloon popping and a letter ride. It comes with an English and
a Hindi content pack.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://abcplay.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Learning software; Debian keeps `games` for programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION education)
# Dependencies are the shared libraries the program links, as dpkg-shlibdeps finds them, and the
# font packages whose files the pack reads instead of its own copies.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
list(JOIN ABCPLAY_FONT_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_STRIP_FILES ON)
include(CPack)
