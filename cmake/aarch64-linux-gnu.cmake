# Cross build for 64-bit ARM Linux with Debian's cross compiler (g++-aarch64-linux-gnu):
#   cmake -S . -B build-arm64 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
#     -DORVANTA_HEADLESS=ON
# Only the headless core builds this way: the platform libraries are not installed for arm64.
# With qemu-user installed the test programs run under qemu-aarch64.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Libraries come from the target's root only; headers and CMake packages may also come from the
# host's, for the header-only ones (nlohmann-json), which are the same for every CPU.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

find_program(ORVANTA_QEMU_AARCH64 NAMES qemu-aarch64 qemu-aarch64-static)
if(ORVANTA_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVANTA_QEMU_AARCH64} -L /usr/aarch64-linux-gnu)
endif()
