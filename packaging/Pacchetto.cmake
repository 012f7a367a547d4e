# Install rules and the Debian package: the two programs, the menu entry, the icon, the
# survey file type and the manual pages. Included by the top CMakeLists.txt when
# VARNELO_PACCHETTO is on; scripts/package turns it on and runs cpack.
include(GNUInstallDirs)

find_program(VARNELO_RSVG_CONVERT rsvg-convert REQUIRED)  # librsvg2-bin
find_program(VARNELO_GZIP gzip REQUIRED)

set(pacchetto "${CMAKE_CURRENT_LIST_DIR}")
set(generati "${CMAKE_CURRENT_BINARY_DIR}/pacchetto")
set(manutentore "Orbimetra <varnelo@orbimetra.example>" CACHE STRING "Maintainer of the Debian package")

# The changelog is written by hand; its newest entry must be the version being packaged.
file(STRINGS "${pacchetto}/changelog" prima_riga LIMIT_COUNT 1)
if(NOT prima_riga MATCHES "^varnelo \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: the newest entry is not version ${PROJECT_VERSION}: ${prima_riga}")
endif()

# Debian wants manual pages and changelogs compressed, and without a time stamp (-n) so
# that two builds of the same sources give the same package. The manual pages take the
# project's version in their title.
set(compressi)
foreach(sorgente IN ITEMS src/gui/app/varnelo.1 src/cli/varnelo-cli.1 packaging/changelog)
    get_filename_component(nome "${sorgente}" NAME)
    configure_file("${CMAKE_SOURCE_DIR}/${sorgente}" "${generati}/sorgenti/${nome}" @ONLY)
    add_custom_command(OUTPUT "${generati}/${nome}.gz"
        COMMAND "${CMAKE_COMMAND}" -E copy "${generati}/sorgenti/${nome}" "${generati}/${nome}"
        COMMAND "${VARNELO_GZIP}" -9nf "${generati}/${nome}"
        DEPENDS "${generati}/sorgenti/${nome}" VERBATIM)
    list(APPEND compressi "${generati}/${nome}.gz")
endforeach()

# The icon is drawn once, as SVG; the fixed sizes are rendered from it for the menus and
# docks that do not scale SVG themselves.
set(lati_icona 16 22 24 32 48 64 128 256)
set(icone)
foreach(lato IN LISTS lati_icona)
    set(png "${generati}/icone/${lato}x${lato}/varnelo.png")
    add_custom_command(OUTPUT "${png}"
        COMMAND "${CMAKE_COMMAND}" -E make_directory "${generati}/icone/${lato}x${lato}"
        COMMAND "${VARNELO_RSVG_CONVERT}" -w ${lato} -h ${lato} -o "${png}" "${pacchetto}/varnelo.svg"
        DEPENDS "${pacchetto}/varnelo.svg" VERBATIM)
    list(APPEND icone "${png}")
    install(FILES "${png}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lato}x${lato}/apps")
endforeach()
add_custom_target(varnelo_pacchetto ALL DEPENDS ${compressi} ${icone})

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Full RELRO: the dynamic symbols are bound at start-up and the table made read-only.
target_link_options(varnelo PRIVATE LINKER:-z,now)
target_link_options(varnelo-cli PRIVATE LINKER:-z,now)
install(TARGETS varnelo varnelo-cli RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(FILES "${pacchetto}/varnelo.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${pacchetto}/varnelo.svg" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${pacchetto}/varnelo-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
    RENAME varnelo.xml)
install(FILES "${generati}/varnelo.1.gz" "${generati}/varnelo-cli.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES "${pacchetto}/copyright" "${generati}/changelog.gz"
    DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/varnelo")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnelo)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR Orbimetra)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${manutentore}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; the Qt platform plugins ship
# in libqt6gui6, which the desktop program links, so no dependency is kept by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "traffic survey from the video of a fixed camera")
set(CPACK_PACKAGE_DESCRIPTION_FILE "${pacchetto}/descrizione")
include(CPack)
