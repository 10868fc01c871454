# Cross build for 64-bit RISC-V Linux (Debian's riscv64) with Debian's
# g++-riscv64-linux-gnu, run under qemu-user.
#   cmake -S . -B build/riscv64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/riscv64-linux-gnu.cmake
set(lista_triplet riscv64-linux-gnu)
set(lista_processor riscv64)
set(lista_qemu qemu-riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
