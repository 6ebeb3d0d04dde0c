# `cmake --install` lays the program out as a Linux program: the executable with its read-only
# files in lib/tandor (marked as an installed copy, so it keeps its data in the user's data
# folder), bin/tandor pointing at it, a desktop entry, an icon in the hicolor theme, a systemd
# user service and timer for the daily rank check of every site. CPack makes a Debian package of
# the same layout under /usr.
set(TANDOR_INSTALL_DIR lib/tandor)
set(INSTALL_SOURCE ${CMAKE_SOURCE_DIR}/assets/install)

install(TARGETS tandor RUNTIME DESTINATION ${TANDOR_INSTALL_DIR})
install(FILES ${DELIVERED_DB} DESTINATION ${TANDOR_INSTALL_DIR}/data)
install(DIRECTORY ${ASSET_SOURCE}/beside/ DESTINATION ${TANDOR_INSTALL_DIR})
install(FILES ${INSTALL_SOURCE}/installed DESTINATION ${TANDOR_INSTALL_DIR})
install(FILES ${INSTALL_SOURCE}/tandor.desktop DESTINATION share/applications)
install(FILES ${INSTALL_SOURCE}/tandor.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${INSTALL_SOURCE}/tandor-rank.timer DESTINATION lib/systemd/user)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/tandor)
# The link and the service name the prefix chosen at install time.
install(
  CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${root}/bin\")
  file(CREATE_LINK ../${TANDOR_INSTALL_DIR}/tandor \"\${root}/bin/tandor\" SYMBOLIC)
  message(STATUS \"Installing: \${root}/bin/tandor\")
  set(TANDOR_BIN \"\${CMAKE_INSTALL_PREFIX}/bin/tandor\")
  configure_file(\"${INSTALL_SOURCE}/tandor-rank.service.in\"
                 \"\${root}/lib/systemd/user/tandor-rank.service\" @ONLY)
  message(STATUS \"Installing: \${root}/lib/systemd/user/tandor-rank.service\")
")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tandor)
set(CPACK_PACKAGE_VENDOR Tandor)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "SEO toolkit for Chinese web sites: keyword ranks, site overviews, webmaster tools")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Tandor developers <tandor@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
# Debian 12's own Qt 6.4 packages; QtWebEngineProcess comes with libqt6webenginecore6-bin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libsqlite3-0 (>= 3.40), libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6network6 (>= 6.4), libqt6sql6 (>= 6.4), libqt6sql6-sqlite (>= 6.4), libqt6webenginecore6 (>= 6.4), libqt6webenginecore6-bin (>= 6.4), libqt6webenginewidgets6 (>= 6.4), libqt6charts6 (>= 6.4), fonts-wqy-zenhei"
)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql (>= 6.4)")
include(CPack)
