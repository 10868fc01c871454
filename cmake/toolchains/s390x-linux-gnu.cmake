# Cross build for s390x Linux with Debian's g++-s390x-linux-gnu, run under qemu-user.
#   cmake -S . -B build/s390x -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(lista_triplet s390x-linux-gnu)
set(lista_processor s390x)
set(lista_qemu qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
