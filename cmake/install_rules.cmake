# What `cmake --install` (and `make install`) puts under the prefix:
#   bin/dv927, bin/dvinstall             the programs
#   share/man/man1/dv927.1.gz, dvinstall.1.gz  the manual pages
#   share/dorvak/                        the distribution disk dvinstall copies
#                                        from: DV927.EXE (a link to bin/dv927),
#                                        the sample files and the guide
#   share/doc/dorvak/README.md, copyright, changelog.gz
# The uninstall target removes exactly the files the last install wrote
# (the manifest lists them without DESTDIR: give uninstall the same DESTDIR).
include(GNUInstallDirs)

install(TARGETS dv927 dvinstall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Manual pages and the changelog are installed compressed, as Debian has
# them: gzip -9n, so that the same page always gives the same bytes.
set(dorvak_compressed)
foreach(source dist/man/dv927.1 dist/man/dvinstall.1 dist/changelog)
  set(compressed ${PROJECT_BINARY_DIR}/${source}.gz)
  get_filename_component(folder ${compressed} DIRECTORY)
  add_custom_command(OUTPUT ${compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}")
  list(APPEND dorvak_compressed ${compressed})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${dorvak_compressed})
install(FILES ${PROJECT_BINARY_DIR}/dist/man/dv927.1.gz ${PROJECT_BINARY_DIR}/dist/man/dvinstall.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_BINARY_DIR}/dist/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/dist/TEST1.DAT ${PROJECT_SOURCE_DIR}/dist/TEST2.DAT
              ${PROJECT_SOURCE_DIR}/dist/DORVAK.DOC ${PROJECT_SOURCE_DIR}/dist/-READ.ME
        DESTINATION ${CMAKE_INSTALL_DATADIR}/dorvak)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/dist/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# DV927.EXE on the installed disk is a relative link to the installed dv927,
# so the installer copies the program itself, whatever the prefix.
file(RELATIVE_PATH dorvak_exe_link /${CMAKE_INSTALL_DATADIR}/dorvak /${CMAKE_INSTALL_BINDIR}/dv927)
set(dorvak_exe_dir "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/dorvak")
install(CODE "
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${dorvak_exe_dir}\")
  file(CREATE_LINK \"${dorvak_exe_link}\" \"\$ENV{DESTDIR}${dorvak_exe_dir}/DV927.EXE\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${dorvak_exe_dir}/DV927.EXE\")
  message(STATUS \"Installing: \$ENV{DESTDIR}${dorvak_exe_dir}/DV927.EXE -> ${dorvak_exe_link}\")")

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
  COMMENT "Removing what the last install wrote")
