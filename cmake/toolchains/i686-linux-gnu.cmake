# Cross build for i686 Linux with Debian's g++-i686-linux-gnu, run under qemu-user.
#   cmake -S . -B build/i686 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/i686-linux-gnu.cmake
set(lista_triplet i686-linux-gnu)
set(lista_processor i686)
set(lista_qemu qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)

# qemu-i386 (Debian's 7.2) never ends a forked child that aborts, and a program of several
# threads spins there without end; the tests that need either are skipped with this reason.
set(LISTA_EMULATOR_HANGS_ON_DEATH_TESTS "qemu-i386 spins forever when a forked child aborts")
set(LISTA_EMULATOR_HANGS_WITH_THREADS "qemu-i386 spins forever with several threads")
