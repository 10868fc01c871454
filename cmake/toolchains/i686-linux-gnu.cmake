# Cross build for i686 Linux with Debian's g++-i686-linux-gnu, run under qemu-user.
#   cmake -S . -B build/i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(lista_triplet i686-linux-gnu)
set(lista_processor i686)
set(lista_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
