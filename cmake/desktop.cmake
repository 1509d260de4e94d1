# The desktop library (command layer, application shell, platform layer) and the program.
pkg_check_modules(GTK3 REQUIRED IMPORTED_TARGET gtk+-3.0)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1)
pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc icu-i18n)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET libcrypto)

# Boost.Beast makes the loopback server the slowest file to compile by far. It compiles alone, in a
# target of its own that this file, included before the other libraries, defines first: Ninja
# starts ready work in the order it was defined, so the longest job starts at once.
set(_loopback ${CMAKE_SOURCE_DIR}/desktop/doors/loopback_server.cc)
add_library(tr_loopback_server OBJECT ${_loopback})
set_target_properties(tr_loopback_server PROPERTIES UNITY_BUILD OFF)
target_include_directories(tr_loopback_server PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(tr_loopback_server PRIVATE Boost::headers Threads::Threads)

file(GLOB_RECURSE _desktop_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/desktop/*.cc)
list(FILTER _desktop_srcs EXCLUDE REGEX "/desktop/main\\.cc$")
list(REMOVE_ITEM _desktop_srcs ${_loopback})
add_library(tr_desktop STATIC ${_desktop_srcs} $<TARGET_OBJECTS:tr_loopback_server>)
target_include_directories(tr_desktop PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(tr_desktop PUBLIC tr_writer PkgConfig::GTK3 PkgConfig::WEBKIT PkgConfig::ICU
                      PkgConfig::CURL PkgConfig::BROTLI Threads::Threads)
# cpp-httplib: the HTTP client of the tests (the headless door itself serves through Boost.Beast,
# header-only); libcrypto: the constant-time key comparison.
target_link_libraries(tr_desktop PUBLIC PkgConfig::HTTPLIB PkgConfig::LIBCRYPTO)

# The embedded page assets (generated from frontend/dist when it exists).
include(${CMAKE_SOURCE_DIR}/cmake/assets.cmake OPTIONAL)

if(EXISTS ${CMAKE_SOURCE_DIR}/desktop/main.cc)
  add_executable(tallyroost ${CMAKE_SOURCE_DIR}/desktop/main.cc)
  target_link_libraries(tallyroost PRIVATE tr_desktop)
endif()
