# Cross build with Debian's cross compiler for the GNU triplet LISTA_TRIPLET; ctest runs the
# target's programs under LISTA_EMULATOR: a qemu-user program, or wine for MinGW-w64.
#   LISTA_TRIPLET=s390x-linux-gnu LISTA_EMULATOR=qemu-s390x cmake --workflow --preset cross
set(LISTA_TRIPLET "$ENV{LISTA_TRIPLET}" CACHE STRING "GNU triplet of the target")
set(LISTA_EMULATOR "$ENV{LISTA_EMULATOR}" CACHE STRING "What runs the target's programs here")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LISTA_TRIPLET LISTA_EMULATOR)
# CMAKE_SYSTEM_PROCESSOR is the Debian architecture's name, the folder of its ABI baseline (abi/).
set(processors aarch64-linux-gnu=aarch64 i686-linux-gnu=i686 s390x-linux-gnu=s390x
    arm-linux-gnueabihf=armhf arm-linux-gnueabi=armel powerpc64le-linux-gnu=ppc64el
    mips64el-linux-gnuabi64=mips64el riscv64-linux-gnu=riscv64 x86_64-w64-mingw32=x86_64)
if(NOT ";${processors};" MATCHES ";${LISTA_TRIPLET}=([^;]+);" OR NOT LISTA_EMULATOR)
  message(FATAL_ERROR "lista: give LISTA_TRIPLET (one of ${processors}) and LISTA_EMULATOR")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_MATCH_1})
set(CMAKE_SYSTEM_NAME Linux)
set(suffix "")
if(LISTA_TRIPLET MATCHES "mingw32$")
  # The posix thread model gives GoogleTest its std::mutex.
  set(CMAKE_SYSTEM_NAME Windows)
  set(suffix -posix)
  set(CMAKE_RC_COMPILER ${LISTA_TRIPLET}-windres)
elseif(LISTA_TRIPLET MATCHES "^arm-")
  # armhf and armel differ in the float ABI alone, which a test checks.
  string(REGEX REPLACE ".*eabihf$" "hard" LISTA_ARM_FLOAT_ABI "${LISTA_TRIPLET}")
  string(REGEX REPLACE ".*eabi$" "soft" LISTA_ARM_FLOAT_ABI "${LISTA_ARM_FLOAT_ABI}")
endif()
set(CMAKE_C_COMPILER ${LISTA_TRIPLET}-gcc${suffix})
set(CMAKE_CXX_COMPILER ${LISTA_TRIPLET}-g++${suffix})
set(CMAKE_FIND_ROOT_PATH /usr/${LISTA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
foreach(kind LIBRARY INCLUDE PACKAGE)
  set(CMAKE_FIND_ROOT_PATH_MODE_${kind} ONLY)
endforeach()

if(LISTA_EMULATOR STREQUAL "wine")
  # wine finds the C++ runtime's DLLs in the compiler's folders, a shared build's at the top of
  # the build tree; its state is kept in the build tree.
  set(dirs ${CMAKE_BINARY_DIR})
  foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(dir ${path} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(JOIN dirs ":" dirs)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh
      ${CMAKE_BINARY_DIR}/wine-prefix ${dirs})
else()
  # qemu-user finds the target's loader and libraries under /usr/<triplet>.
  find_program(LISTA_EMULATOR_PROGRAM ${LISTA_EMULATOR} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTA_EMULATOR_PROGRAM} -L /usr/${LISTA_TRIPLET})
endif()
