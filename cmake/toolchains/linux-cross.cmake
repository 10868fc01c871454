# Shared part of the Linux cross toolchains: the including file sets lista_triplet (the GNU
# triplet of the Debian cross compiler), lista_processor and lista_qemu (the qemu-user program
# that runs the target's binaries on this machine). Programs are linked dynamically against the
# target's C and C++ runtimes under /usr/<triplet>, which qemu finds through -L.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${lista_processor})

set(CMAKE_C_COMPILER ${lista_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${lista_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${lista_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(LISTA_QEMU ${lista_qemu} REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTA_QEMU} -L /usr/${lista_triplet})
