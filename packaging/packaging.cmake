# velmora as an installed desktop program: the executable, its desktop entry, its icon in
# every size the icon theme looks for, its AppStream metadata, the lesson's file type, and a
# Debian package of all of these whose dependencies bring in everything the program opens at
# run time.

include(GNUInstallDirs)

# One name for the desktop entry, the icon and the metadata; shell/application.cpp gives
# the same name to the windowing system so that it can match the windows to the entry.
set(velmora_app_id org.velmora.Velmora)
set(velmora_packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(velmora_icon_sizes 16 24 32 48 64 128 256)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${velmora_packaging_dir}/${velmora_app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${velmora_packaging_dir}/${velmora_app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${velmora_packaging_dir}/icons/${velmora_app_id}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS velmora_icon_sizes)
  install(FILES ${velmora_packaging_dir}/icons/${size}x${size}/${velmora_app_id}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
# The lesson's file type (docs/lesson-format.md): known by its name and by its first bytes,
# opened by the program, and shown with the program's icon under the type's own name.
set(velmora_mime_icon application-x-velmora)
install(FILES ${velmora_packaging_dir}/${velmora_app_id}.mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ${velmora_app_id}.xml)
install(FILES ${velmora_packaging_dir}/icons/${velmora_app_id}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/mimetypes
        RENAME ${velmora_mime_icon}.svg)
foreach(size IN LISTS velmora_icon_sizes)
  install(FILES ${velmora_packaging_dir}/icons/${size}x${size}/${velmora_app_id}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/mimetypes
          RENAME ${velmora_mime_icon}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# The manual pages, the Italian one the program's own, and the changelog, compressed as a
# Debian system keeps them (no name or time stamp inside, so the same sources give the same
# bytes).
set(velmora_compressed
    man/velmora.1 man1/velmora.1.gz ${CMAKE_INSTALL_MANDIR}/man1
    man/velmora.en.1 en/man1/velmora.1.gz ${CMAKE_INSTALL_MANDIR}/en/man1
    changelog changelog.gz ${CMAKE_INSTALL_DOCDIR})
set(velmora_compressed_outputs)
while(velmora_compressed)
  list(POP_FRONT velmora_compressed source output destination)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/compressed/${output})
  get_filename_component(output_dir ${output} DIRECTORY)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${output_dir}
    COMMAND gzip -9 -n -c ${velmora_packaging_dir}/${source} > ${output}
    DEPENDS ${velmora_packaging_dir}/${source} VERBATIM)
  list(APPEND velmora_compressed_outputs ${output})
  install(FILES ${output} DESTINATION ${destination})
endwhile()
add_custom_target(velmora_compressed ALL DEPENDS ${velmora_compressed_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VENDOR "The velmora developers")
set(CPACK_PACKAGE_CONTACT "Velmora developers <maintainers@velmora.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "curve built point by point between an ellipse and a parabola")
# Each line of the description within 80 columns, with the space the package's control
# file puts before it.
set(CPACK_PACKAGE_DESCRIPTION
    "A small geometry demonstration in Italian, the companion of a chapter of a\n"
    "text. It shows how a curve can be built point by point between an ellipse and\n"
    "a parabola in the manner of Bezier: the user calibrates the screen's aspect\n"
    "ratio, enters the six constants of the two curves, and the program plots the\n"
    "ellipse, the parabola, the blend curve and, on request, the level lines\n"
    "between them.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The Qt libraries (and, in Debian 12's libqt6gui6, the xcb platform plugin) come from
# dpkg-shlibdeps. It cannot see what the program opens by name: the Liberation fonts that
# stand in for the captions' fonts, and the Italian texts of Qt's own dialogs. Either
# Liberation package has the families with the same metrics: the newer one, which an office
# suite has often brought already, is what a machine with neither gets.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2 | fonts-liberation, qt6-translations-l10n")
include(CPack)

if(BUILD_TESTING)
  add_test(NAME package
           COMMAND /usr/bin/python3 ${velmora_packaging_dir}/test_package.py
                   --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND}
                   --build-dir ${CMAKE_BINARY_DIR} --source-dir ${PROJECT_SOURCE_DIR}
                   --scratch ${CMAKE_CURRENT_BINARY_DIR}/package-test)
  set_tests_properties(package PROPERTIES LABELS package TIMEOUT 300)
endif()
