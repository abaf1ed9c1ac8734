# Installation and the Debian package: included from the root CMakeLists.txt.

include(GNUInstallDirs)
install(TARGETS zuvori-r5k9 r5k9-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zuvori-r5k9.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zuvori-r5k9.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuvori-r5k9)
set(CPACK_PACKAGE_VENDOR "ZUvori")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Configuration tool for the R5K9 GSM alarm communicator")
set(CPACK_PACKAGE_CONTACT "ZUvori developers <dev@zuvori.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
