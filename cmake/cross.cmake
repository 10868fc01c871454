# Cross build with Debian's cross compiler for the GNU triplet LISTA_TRIPLET; ctest runs the
# target's programs under LISTA_EMULATOR, a qemu-user program or wine (for MinGW-w64):
#   LISTA_TRIPLET=s390x-linux-gnu LISTA_EMULATOR=qemu-s390x cmake --workflow --preset cross
set(LISTA_TRIPLET "$ENV{LISTA_TRIPLET}" CACHE STRING "GNU triplet of the target")
set(LISTA_EMULATOR "$ENV{LISTA_EMULATOR}" CACHE STRING "What runs the target's programs here")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES LISTA_TRIPLET LISTA_EMULATOR)
# The processor has its Debian architecture's name, the folder of its ABI baseline in abi/.
set(processors aarch64-linux-gnu=aarch64 i686-linux-gnu=i686 s390x-linux-gnu=s390x
    arm-linux-gnueabihf=armhf arm-linux-gnueabi=armel powerpc64le-linux-gnu=ppc64el
    mips64el-linux-gnuabi64=mips64el riscv64-linux-gnu=riscv64 x86_64-w64-mingw32=x86_64)
if(NOT ";${processors};" MATCHES ";${LISTA_TRIPLET}=([^;]+);" OR NOT LISTA_EMULATOR)
  message(FATAL_ERROR "lista: give LISTA_TRIPLET (one of ${processors}) and LISTA_EMULATOR")
endif()
set(CMAKE_SYSTEM_PROCESSOR ${CMAKE_MATCH_1})
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${LISTA_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${LISTA_TRIPLET}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${LISTA_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
foreach(kind LIBRARY INCLUDE PACKAGE)
  set(CMAKE_FIND_ROOT_PATH_MODE_${kind} ONLY)
endforeach()
if(LISTA_EMULATOR STREQUAL "wine")
  # The posix thread model gives GoogleTest its std::mutex. wine finds the C++ runtime's DLLs in
  # the compiler's folders, a shared build's at the top of the build tree.
  set(CMAKE_SYSTEM_NAME Windows)
  set(CMAKE_C_COMPILER ${CMAKE_C_COMPILER}-posix)
  set(CMAKE_CXX_COMPILER ${CMAKE_CXX_COMPILER}-posix)
  set(dirs ${CMAKE_BINARY_DIR})
  foreach(dll libstdc++-6.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE path)
    get_filename_component(path ${path} DIRECTORY)
    string(APPEND dirs ":${path}")
  endforeach()
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh ${CMAKE_BINARY_DIR}/wine-prefix ${dirs})
else()
  # qemu-user finds the target's loader and libraries under /usr/<triplet>.
  find_program(LISTA_EMULATOR_PROGRAM ${LISTA_EMULATOR} REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${LISTA_EMULATOR_PROGRAM} -L /usr/${LISTA_TRIPLET})
endif()
