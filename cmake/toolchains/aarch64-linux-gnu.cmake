# Cross build for aarch64 Linux with Debian's g++-aarch64-linux-gnu, run under qemu-user.
#   cmake -S . -B build/aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(lista_triplet aarch64-linux-gnu)
set(lista_processor aarch64)
set(lista_qemu qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
