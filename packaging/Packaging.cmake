# Installation and the Debian package: included from the root CMakeLists.txt.
#
# Files that Debian wants compressed are compressed when they are installed, so a package
# can be made after building only the two programs.

include(GNUInstallDirs)

# Revision of the Debian packaging of this version: the package is
# zuvori-r5k9_${PROJECT_VERSION}-${ZUVORI_DEBIAN_REVISION}. It must match the newest entry of
# packaging/changelog.
set(ZUVORI_DEBIAN_REVISION 1)

# Directories made by the installation are 0755 whatever the umask of the person installing;
# install() itself gives files 0644 and programs 0755.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(ZUVORI_GZIP gzip REQUIRED)

# Installs SOURCE compressed as Debian wants it (gzip -9n: best compression, no name and no
# time in the header, so the bytes depend on the text alone) as DESTINATION/NAME.
function(zuvori_install_gzipped source destination name)
    set(compressed "${CMAKE_CURRENT_BINARY_DIR}/packaging/${name}")
    install(CODE "
        file(MAKE_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}/packaging\")
        execute_process(COMMAND \"${ZUVORI_GZIP}\" -9n -c \"${source}\"
                        OUTPUT_FILE \"${compressed}\" COMMAND_ERROR_IS_FATAL ANY)")
    install(FILES "${compressed}" DESTINATION "${destination}")
endfunction()

install(TARGETS zuvori-r5k9 zuvori-r5k9-cli r5k9-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping installation (cpack, cmake --install --strip) strips as Debian does: the
# compiler's .comment and the .note section go too.
install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
        foreach(program $<TARGET_FILE_NAME:zuvori-r5k9> $<TARGET_FILE_NAME:zuvori-r5k9-cli>
                        $<TARGET_FILE_NAME:r5k9-sim>)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
    endif()")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zuvori-r5k9.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The configuration files' type, so that a double click opens one in the tool.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zuvori-r5k9-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME zuvori-r5k9.xml)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/zuvori-r5k9.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Manual pages: the version is filled in when configuring.
foreach(page zuvori-r5k9.1 zuvori-r5k9-cli.1 r5k9-sim.1)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/${page} ${CMAKE_CURRENT_BINARY_DIR}/packaging/${page} @ONLY)
    zuvori_install_gzipped(${CMAKE_CURRENT_BINARY_DIR}/packaging/${page}
                           ${CMAKE_INSTALL_MANDIR}/man1 ${page}.gz)
endforeach()

# The documentation folder is named after the package, as Debian requires.
set(zuvori_docdir ${CMAKE_INSTALL_DATADIR}/doc/zuvori-r5k9)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright DESTINATION ${zuvori_docdir})
zuvori_install_gzipped(${CMAKE_CURRENT_LIST_DIR}/changelog ${zuvori_docdir} changelog.Debian.gz)

# The newest changelog entry names the version being packaged; say so when it does not.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog)
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog zuvori_changelog_top LIMIT_COUNT 1)
set(zuvori_package_version ${PROJECT_VERSION}-${ZUVORI_DEBIAN_REVISION})
if(NOT zuvori_changelog_top MATCHES "^zuvori-r5k9 \\(([^)]+)\\)"
   OR NOT CMAKE_MATCH_1 STREQUAL zuvori_package_version)
    message(WARNING "packaging/changelog: the newest entry is not for version "
                    "${zuvori_package_version} (first line: '${zuvori_changelog_top}')")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zuvori-r5k9)
set(CPACK_PACKAGE_VENDOR "ZUvori")
set(CPACK_PACKAGE_CONTACT "ZUvori developers <dev@zuvori.invalid>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the R5K9 GSM alarm communicator")
set(CPACK_PACKAGE_DESCRIPTION
    "ZUvori for GSM-R5K9 is a desktop tool for alarm technicians. It reads, edits,
checks and writes back the configuration of an R5K9 GSM alarm communicator
module over a serial cable (19200 baud, 8N1): its 21 parameter blocks, such
as the telephone numbers, the object number, sense times, SMS and ring
choices, servers and the GSM operator. Every field is checked before it is
written, and everything is read back after a write. Configurations are kept
in .r5k9 files, compared with a module, and recorded as a one-page PDF.

zuvori-r5k9-cli does the same without a window: it reads, writes, compares
and provisions modules one after another for a batch on the bench, and
answers each module's reset notice at once.

The package also holds r5k9-sim, a simulated module on a pseudo-terminal or
a serial port, for training, demonstrations and tests without a module.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZUVORI_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The history's databases are Qt SQL plugins, which no library links: SQLite on the
# desk, PostgreSQL for a team's server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

# Debian ships stripped programs. (A separate -dbgsym package, CPACK_DEBIAN_DEBUGINFO_PACKAGE,
# is left out: CMake 3.25 writes build paths into its md5sums and gives it no copyright.)
set(CPACK_STRIP_FILES ON)
# Control files 0644 (scripts 0755) as dpkg wants them; directories 0755 also in the data.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
include(CPack)
