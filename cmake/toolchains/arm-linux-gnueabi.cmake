# Cross build for 32-bit ARM Linux with the soft-float ABI (Debian's armel) with Debian's
# g++-arm-linux-gnueabi, run under qemu-user.
#   cmake -S . -B build/armel -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabi.cmake
set(lista_triplet arm-linux-gnueabi)
set(lista_processor armel)
set(lista_qemu qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# The float ABI that tells armhf from armel, checked by the test arm_float_abi.
set(LISTA_ARM_FLOAT_ABI soft)
