# Header-only libraries that Debian installs for the build machine, offered to a cross
# build without the rest of the build machine's /usr/include.
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
file(CREATE_LINK /usr/include/nlohmann ${host_headers}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${host_headers}
  INTERFACE_INCLUDE_DIRECTORIES ${host_headers})
set(nlohmann_json_FOUND TRUE)
