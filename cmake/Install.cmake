# Installing on Linux: one program folder, launchers, and what the desktop needs.
#
#   PREFIX/lib/tandorel/   the executables and everything the program looks for beside itself
#   PREFIX/bin/            tandorel and tandorel-batch, relative symbolic links into that folder
#   PREFIX/share/          desktop entry, icon theme, AppStream metainfo, man pages, copyright
#   PREFIX/lib/systemd/user/  tandorel-watch@.service, the folder watch as a user service
#
# The program finds its folder through /proc/self/exe, which resolves the links, so the tree
# works wherever it is unpacked.

set(TANDOREL_APP_ID org.tandorel.Tandorel)
set(tandorel_program_folder lib/tandorel)
set(tandorel_dist ${CMAKE_SOURCE_DIR}/dist)

install(TARGETS tandorel tandorel-batch tandorel-project-server
        RUNTIME DESTINATION ${tandorel_program_folder})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION ${tandorel_program_folder})

# The links are made once here and installed as links.
set(tandorel_launchers ${CMAKE_BINARY_DIR}/launchers)
file(MAKE_DIRECTORY ${tandorel_launchers})
foreach(program tandorel tandorel-batch)
    file(CREATE_LINK ../${tandorel_program_folder}/${program} ${tandorel_launchers}/${program}
         SYMBOLIC)
    install(FILES ${tandorel_launchers}/${program} DESTINATION bin)
endforeach()

install(FILES ${tandorel_dist}/${TANDOREL_APP_ID}.desktop DESTINATION share/applications)
foreach(size 48 128 256)
    install(FILES ${tandorel_dist}/icons/${size}x${size}/tandorel.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${tandorel_dist}/icons/scalable/tandorel.svg
        DESTINATION share/icons/hicolor/scalable/apps)

# The release in the metainfo is the project's version, dated by the day it was configured
# unless TANDOREL_RELEASE_DATE says otherwise.
string(TIMESTAMP tandorel_today "%Y-%m-%d" UTC)
set(TANDOREL_RELEASE_DATE "${tandorel_today}" CACHE STRING "Date of this release (YYYY-MM-DD)")
configure_file(${tandorel_dist}/${TANDOREL_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TANDOREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TANDOREL_APP_ID}.metainfo.xml DESTINATION share/metainfo)

install(FILES ${tandorel_dist}/tandorel.1 ${tandorel_dist}/tandorel-batch.1
        DESTINATION share/man/man1)
install(FILES ${tandorel_dist}/copyright DESTINATION share/doc/tandorel)
# The folder watch as a systemd user service, one instance a folder.
install(FILES ${tandorel_dist}/systemd/tandorel-watch@.service
        DESTINATION lib/systemd/user)

# The Debian package: scripts/package runs cpack in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandorel)
set(CPACK_PACKAGE_VENDOR "The Tandorel developers")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_CONTACT "The Tandorel developers <maintainers@tandorel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "print many project schedules in one unattended run")
set(CPACK_PACKAGE_DESCRIPTION
    "Gathers project files (Microsoft Project XML, MPX and MPP) into an ordered print list and \
prints them all unattended, each through a fresh automation instance, to a printer or to PDF. \
tandorel-batch does the same from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The Gantt charts print in Liberation Sans; names in other scripts fall back to DejaVu Sans
# (Greek, Cyrillic, Arabic, Hebrew) and Droid Sans Fallback (Chinese, Japanese, Korean), or to
# the fuller Noto fonts where they are installed.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-dejavu-core, fonts-droid-fallback")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
