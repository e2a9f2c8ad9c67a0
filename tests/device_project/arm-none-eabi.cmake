# A toolchain file as a Cortex-M4 project writes it: arm-none-eabi-gcc,
# Thumb code for a core with an FPU it leaves unused, and the usual search
# rules of a cross build, but for packages: VelmoraGlass is a package of the
# build machine (a program and C sources), found outside the device's root.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_C_COMPILER arm-none-eabi-gcc)
set(CMAKE_ASM_COMPILER arm-none-eabi-gcc)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_FLAGS_INIT "-mcpu=cortex-m4 -mthumb -mfloat-abi=soft")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mcpu=cortex-m4 -mthumb -mfloat-abi=soft")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Packages: the device's root and the build machine's, where VelmoraGlass is.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
