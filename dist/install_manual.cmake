# Installs the manual page, compressed without a time stamp, naming the documentation folder of the
# prefix it is installed under: a package build (cpack, cmake --install --prefix) may choose
# another prefix than the build was configured for. Run at install time, where
# CMAKE_INSTALL_PREFIX is that prefix, with MANUAL (the page as built), BUILT_DOCDIR (the folder
# it names), DOCDIR and MANDIR (as GNUInstallDirs has them) set.
if(IS_ABSOLUTE "${DOCDIR}")
  set(docdir "${DOCDIR}")
else()
  set(docdir "${CMAKE_INSTALL_PREFIX}/${DOCDIR}")
endif()
file(READ "${MANUAL}" page)
string(REPLACE "${BUILT_DOCDIR}" "${docdir}" page "${page}")
get_filename_component(name "${MANUAL}" NAME)
set(staged "${MANUAL}.install/${name}")
file(WRITE "${staged}" "${page}")
execute_process(COMMAND gzip -9 -n -f "${staged}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the manual page")
endif()
if(IS_ABSOLUTE "${MANDIR}")
  set(mandir "${MANDIR}")
else()
  set(mandir "${CMAKE_INSTALL_PREFIX}/${MANDIR}")
endif()
file(INSTALL "${staged}.gz" DESTINATION "${mandir}/man1")
