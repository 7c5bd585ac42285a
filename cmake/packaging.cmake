# Install layout (GNU directories) and the Debian package made by CPack.
include(GNUInstallDirs)

set(QUILLON_APP_ID "org.example.quillon")
set(QUILLON_DESKTOP_FILE "${PROJECT_SOURCE_DIR}/resources/${QUILLON_APP_ID}.desktop")
set(QUILLON_METAINFO_FILE "${PROJECT_SOURCE_DIR}/resources/${QUILLON_APP_ID}.metainfo.xml")
set(QUILLON_MIME_FILE "${PROJECT_SOURCE_DIR}/resources/${QUILLON_APP_ID}.mime.xml")

install(TARGETS quillon RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES "${QUILLON_DESKTOP_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${PROJECT_SOURCE_DIR}/resources/icons/quillon.svg"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES "${QUILLON_METAINFO_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The comment bank type; dpkg's trigger of shared-mime-info rebuilds the MIME database from it.
install(FILES "${QUILLON_MIME_FILE}" DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME ${QUILLON_APP_ID}.xml)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "quillon")
set(CPACK_PACKAGE_VENDOR "The Quillon developers")
set(CPACK_PACKAGE_CONTACT "The Quillon developers <${QUILLON_CONTACT_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school report writer for teachers")
# One line per line of the package's long description.
set(CPACK_PACKAGE_DESCRIPTION
    "Quillon helps a teacher write school reports from a comment bank, a plain text\n\
file of ready-made comment lines in titled sections. Each chosen comment joins\n\
the report with the student's name and pronouns put in; the finished report is\n\
copied to the clipboard and can be kept in a report log. A pasted class list is\n\
stepped through one student per report.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "education")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUILLON_SITE_ADDRESS}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads the SVG icon engine and the platform's fonts at run time, and Quillon libzip, out of
# dpkg-shlibdeps' sight; shared-mime-info turns the comment bank type into the database file
# managers read.
set(quillon_libzip_package "")
if(QUILLON_LIBZIP_FILE)
    get_filename_component(libzip_real "${QUILLON_LIBZIP_FILE}" REALPATH)
    execute_process(COMMAND dpkg-query -S "${libzip_real}" OUTPUT_VARIABLE libzip_owner
                    RESULT_VARIABLE libzip_found ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(libzip_found EQUAL 0 AND libzip_owner MATCHES "^([^:,]+)")
        set(quillon_libzip_package ", ${CMAKE_MATCH_1}")
    endif()
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, fonts-liberation, shared-mime-info${quillon_libzip_package}")
# Its trigger indexes the desktop entry by type, which is where GIO's file managers look for the
# program that opens a comment bank.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)

if(QUILLON_BUILD_TESTS)
    # The validators are optional: without them their checks are left out, and configuring says so.
    find_program(QUILLON_DESKTOP_FILE_VALIDATE desktop-file-validate)
    find_program(QUILLON_APPSTREAMCLI appstreamcli)

    # The tools exit 0 on some warnings, so any diagnostic they print fails the test as well.
    if(QUILLON_DESKTOP_FILE_VALIDATE)
        add_test(NAME desktop_entry_valid
                 COMMAND ${QUILLON_DESKTOP_FILE_VALIDATE} --no-hints "${QUILLON_DESKTOP_FILE}")
        set_tests_properties(desktop_entry_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
    else()
        message(STATUS "desktop-file-validate not found: the desktop entry check is skipped")
    endif()

    if(QUILLON_APPSTREAMCLI)
        add_test(NAME install_tree_valid
                 COMMAND "${PROJECT_SOURCE_DIR}/tests/install_tree_check.sh"
                         "${CMAKE_BINARY_DIR}" "${CMAKE_COMMAND}" "${QUILLON_APPSTREAMCLI}")
        set_tests_properties(install_tree_valid PROPERTIES FAIL_REGULAR_EXPRESSION "(^|\n) *[EWI]: ")
    else()
        message(STATUS "appstreamcli not found: the install tree and metainfo check is skipped")
    endif()
    # The package install test needs root and installs system-wide: scripts/test --package.
endif()
