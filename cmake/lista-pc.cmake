# Writes the pkg-config file at install time (run from the install script, where
# CMAKE_INSTALL_PREFIX is the prefix being installed into). Takes lista_pc_template, lista_pc (the
# file to write), lista_pc_libdir and lista_pc_includedir (as GNUInstallDirs gives them, relative
# to the prefix or absolute), lista_pc_search_dirs and lista_pc_header_dirs (the directories the
# linker and the compilers search by default), PROJECT_DESCRIPTION and PROJECT_VERSION.
set(lista_pc_prefix "${CMAKE_INSTALL_PREFIX}")

# lista_pc_dir(VAR DIR): VAR_value, the value of the file's variable (below ${prefix} when DIR is
# relative), and VAR_full, the absolute path it stands for.
macro(lista_pc_dir var dir)
  if(IS_ABSOLUTE "${dir}")
    set(${var}_value "${dir}")
    set(${var}_full "${dir}")
  else()
    set(${var}_value "\${prefix}/${dir}")
    set(${var}_full "${lista_pc_prefix}/${dir}")
  endif()
  get_filename_component(${var}_full "${${var}_full}" ABSOLUTE)
endmacro()

# lista_pc_searched(VAR DIR DIRS): VAR is true when DIRS holds DIR.
function(lista_pc_searched var dir)
  set(found FALSE)
  foreach(each IN LISTS ARGN)
    get_filename_component(each "${each}" ABSOLUTE)
    if(each STREQUAL dir)
      set(found TRUE)
    endif()
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

lista_pc_dir(libdir "${lista_pc_libdir}")
lista_pc_dir(includedir "${lista_pc_includedir}")
set(lista_pc_libdir "${libdir_value}")
set(lista_pc_includedir "${includedir_value}")
lista_pc_searched(searched "${includedir_full}" ${lista_pc_header_dirs})
if(searched)
  set(lista_pc_cflags "")
else()
  set(lista_pc_cflags "-I\${includedir}")
endif()
lista_pc_searched(searched "${libdir_full}" ${lista_pc_search_dirs})
if(searched)
  set(lista_pc_libs "-llista")
else()
  set(lista_pc_libs "-L\${libdir} -llista")
endif()
configure_file("${lista_pc_template}" "${lista_pc}" @ONLY)
