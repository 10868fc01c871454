# Cross build for 64-bit Windows with Debian's g++-mingw-w64-x86-64; the programs run under wine.
#   cmake -S . -B build/windows -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake
# The compiler's posix thread model gives GoogleTest its std::mutex. The C++ runtime stays in its
# DLLs, as the C and C++ runtimes stay in shared libraries on Linux: the allocation wrappers of the
# tests then count the container's own allocations, not the runtime's. wine finds the DLLs in the
# compiler's directories and keeps its state in a prefix inside the build tree (see wine-run.sh).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(lista_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${lista_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${lista_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${lista_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${lista_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LISTA_WINE wine REQUIRED)
set(lista_dll_dirs)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE dll_path OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dll_dir ${dll_path} DIRECTORY)
  get_filename_component(dll_dir ${dll_dir} REALPATH)
  list(APPEND lista_dll_dirs ${dll_dir})
endforeach()
# A shared build's liblista.dll sits at the top of the build tree, beside none of the test programs.
list(APPEND lista_dll_dirs ${CMAKE_BINARY_DIR})
list(REMOVE_DUPLICATES lista_dll_dirs)
string(REPLACE ";" ":" lista_dll_dirs "${lista_dll_dirs}")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
    ${CMAKE_BINARY_DIR}/wine-prefix ${lista_dll_dirs})
