# Cross build for little-endian 64-bit MIPS Linux, n64 ABI (Debian's mips64el) with Debian's
# g++-mips64el-linux-gnuabi64, run under qemu-user.
#   cmake -S . -B build/mips64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mips64el-linux-gnuabi64.cmake
set(lista_triplet mips64el-linux-gnuabi64)
set(lista_processor mips64el)
set(lista_qemu qemu-mips64el)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
