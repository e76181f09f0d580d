# Third-party headers from Debian's packages. Under Emscripten find_package
# finds nothing and /usr/include must not be on the include path, so a folder
# of links to the header-only libraries stands in for it.
add_library(eh_deps INTERFACE)
if(EMSCRIPTEN)
  set(EH_SYSDEPS ${CMAKE_BINARY_DIR}/sysdeps)
  file(MAKE_DIRECTORY ${EH_SYSDEPS})
  foreach(dep glm nlohmann stb)
    if(EXISTS /usr/include/${dep} AND NOT EXISTS ${EH_SYSDEPS}/${dep})
      file(CREATE_LINK /usr/include/${dep} ${EH_SYSDEPS}/${dep} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(eh_deps SYSTEM INTERFACE ${EH_SYSDEPS})
else()
  find_package(glm REQUIRED CONFIG)
  find_package(nlohmann_json 3.10 REQUIRED CONFIG)
  target_link_libraries(eh_deps INTERFACE glm::glm nlohmann_json::nlohmann_json)
endif()
