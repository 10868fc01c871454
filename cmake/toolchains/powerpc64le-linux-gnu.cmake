# Cross build for little-endian 64-bit POWER Linux (Debian's ppc64el) with Debian's
# g++-powerpc64le-linux-gnu, run under qemu-user.
#   cmake -S . -B build/ppc64el -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/powerpc64le-linux-gnu.cmake
set(lista_triplet powerpc64le-linux-gnu)
set(lista_processor ppc64el)
set(lista_qemu qemu-ppc64le)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
