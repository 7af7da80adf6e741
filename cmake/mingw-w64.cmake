# Cross-builds the Windows program on Debian with mingw-w64's posix-threads compilers
# (std::thread needs them). Everything is linked statically, so the executables import
# only the system's DLLs. ORVISTO_WX_PREFIX names the wxWidgets built by
# scripts/build-wx-mingw; without it configure with -DORVISTO_GUI=OFF. ORVISTO_SQLITE_PREFIX
# names the SQLite built by scripts/build-sqlite-mingw, ORVISTO_LIBPQ_PREFIX and
# ORVISTO_OPENSSL_PREFIX the libpq and OpenSSL of scripts/build-libpq-mingw and
# scripts/build-openssl-mingw.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triplet x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${ORVISTO_WX_PREFIX} ${ORVISTO_SQLITE_PREFIX}
    ${ORVISTO_LIBPQ_PREFIX} ${ORVISTO_OPENSSL_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Tests run under wine, each bounded, in the prefix that scripts/wine-tests prepares.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)

if(ORVISTO_WX_PREFIX)
  set(wxWidgets_CONFIG_EXECUTABLE ${ORVISTO_WX_PREFIX}/bin/wx-config)
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVISTO_WX_PREFIX ORVISTO_SQLITE_PREFIX
     ORVISTO_LIBPQ_PREFIX ORVISTO_OPENSSL_PREFIX)
