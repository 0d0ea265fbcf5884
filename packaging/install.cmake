# What `cmake --install` puts under the prefix, and the Debian package that
# CPack makes of the same files. The manual page, the changelog and the
# licence take their Debian form (gzipped, `copyright`) only in the package:
# those files belong to the component `debian`, which a plain install leaves
# out, and the package leaves out the plain ones of the component `local`.
include(GNUInstallDirs)

set(VAK_MAINTAINER "the vakedit developers <vakedit@example.org>")
set(VAK_SUMMARY "maintenance program for a shared-adventure BBS door")
set(VAK_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vakedit)
set(VAK_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)

# The manual carries the version in its footer.
configure_file(${CMAKE_SOURCE_DIR}/man/vakedit.1.in ${VAK_PACKAGING_DIR}/vakedit.1 @ONLY)

# The package's copyright file: the licence text of LICENSE, indented as the
# machine-readable copyright format wants it (an empty line becomes " .").
file(READ ${CMAKE_SOURCE_DIR}/LICENSE VAK_LICENSE_TEXT)
string(STRIP "${VAK_LICENSE_TEXT}" VAK_LICENSE_TEXT)
string(REPLACE "\n\n" "\n.\n" VAK_LICENSE_TEXT "${VAK_LICENSE_TEXT}")
string(REPLACE "\n" "\n " VAK_LICENSE_TEXT "${VAK_LICENSE_TEXT}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/copyright.in ${VAK_PACKAGING_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)

# Debian wants the manual and the changelog compressed at the highest level,
# without a time stamp, so two builds give the same bytes.
find_program(VAK_GZIP gzip REQUIRED)
foreach(pair "vakedit.1;${VAK_PACKAGING_DIR}/vakedit.1" "changelog;${CMAKE_SOURCE_DIR}/CHANGELOG")
  list(GET pair 0 name)
  list(GET pair 1 source)
  add_custom_command(OUTPUT ${VAK_PACKAGING_DIR}/${name}.gz
                     COMMAND ${VAK_GZIP} -9nc ${source} > ${VAK_PACKAGING_DIR}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND VAK_GZIPPED ${VAK_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(vak_package_docs ALL DEPENDS ${VAK_GZIPPED})

install(TARGETS vakedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES README.md DESTINATION ${VAK_DOC_DIR} COMPONENT program)
# A door starts as a copy of the demo adventure, so its files keep their
# bytes. They are named one by one: a run of vakedit in examples/demo leaves
# files of its own there (VAKEDIT.LCK, a map), and a new door must not start
# with them.
set(VAK_DEMO_FILES NODES.VAK VAK.CFG VAK.DAT)
foreach(room RANGE 1 22)
  list(APPEND VAK_DEMO_FILES RM${room}.VAK)
endforeach()
list(TRANSFORM VAK_DEMO_FILES PREPEND ${CMAKE_SOURCE_DIR}/examples/demo/)
install(FILES ${VAK_DEMO_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vakedit/demo
        COMPONENT program PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# Where bash-completion looks for a command's completion when it is first
# typed, under the prefix: /usr/share/... from the package.
install(FILES packaging/vakedit.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vakedit
        COMPONENT program)

install(FILES ${VAK_PACKAGING_DIR}/vakedit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT local)
install(FILES LICENSE DESTINATION ${VAK_DOC_DIR} COMPONENT local)
install(FILES CHANGELOG DESTINATION ${VAK_DOC_DIR} RENAME changelog COMPONENT local)

install(FILES ${VAK_PACKAGING_DIR}/vakedit.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${VAK_PACKAGING_DIR}/copyright ${VAK_PACKAGING_DIR}/changelog.gz
        DESTINATION ${VAK_DOC_DIR} COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vakedit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VAK_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${VAK_SUMMARY})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_COMPONENTS_ALL program debian)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VAK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "vakedit is the sysop's tool for a multi-node bulletin-board door in which
callers write an adventure together, one room file per page. It shows the
rooms exactly as callers see them in an 80x25 terminal, edits, deletes and
renumbers rooms, writes new pages under the node table's claims, and
exports or imports the whole room set as a zip archive, while the door's
nodes keep playing.")
include(CPack)
