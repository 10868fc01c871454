# Cross build for 32-bit ARM Linux with the hard-float ABI (Debian's armhf) with Debian's
# g++-arm-linux-gnueabihf, run under qemu-user.
#   cmake -S . -B build/armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(lista_triplet arm-linux-gnueabihf)
set(lista_processor armhf)
set(lista_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# The float ABI that tells armhf from armel, checked by the test arm_float_abi.
set(LISTA_ARM_FLOAT_ABI hard)
