# `cmake --install` lays the app out as a desktop app: the program in bin/, the content in
# share/abcplay/ (found by the program through its own prefix), a desktop entry, AppStream
# metadata and the icons. `make package` turns the same layout into a .deb with CPack.
set(ABCPLAY_ID example.abcplay.AbcPlay)
set(ABCPLAY_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/abcplay)

install(TARGETS abcplay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The English pack, and the Hindi pack whose shared folders link back to it.
install(DIRECTORY Assets DESTINATION ${ABCPLAY_CONTENT_DIR})
install(DIRECTORY packs/hi DESTINATION ${ABCPLAY_CONTENT_DIR}/packs)
install(FILES dist/${ABCPLAY_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES dist/${ABCPLAY_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY dist/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME abcplay)
set(CPACK_PACKAGE_VENDOR "The ABC Play developers")
set(CPACK_PACKAGE_CONTACT "The ABC Play developers <maintainers@abcplay.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "alphabet app for young children with pictures, speech and games")
set(CPACK_PACKAGE_DESCRIPTION "ABC Play teaches young children the letters of the alphabet through pictures, \
recorded speech and four activities: a letter grid with slides, letter bingo, balloon popping and a letter \
ride. It comes with an English and a Hindi content pack.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://abcplay.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# Dependencies are the shared libraries the program links, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
