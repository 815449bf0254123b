# Every outside library the engine builds on, gathered in one interface target.
find_package(PkgConfig REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(part Recast Detour DetourCrowd DetourTileCache DebugUtils)
  find_library(RECAST_${part}_LIBRARY ${part} REQUIRED)
  add_library(Recast::${part} UNKNOWN IMPORTED)
  set_target_properties(Recast::${part} PROPERTIES
    IMPORTED_LOCATION ${RECAST_${part}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(spdlog REQUIRED)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)
find_package(Threads REQUIRED)
# glTF meshes; Debian builds tinygltf as a shared library with its implementation inside.
find_package(TinyGLTF CONFIG REQUIRED)

add_library(korveld_deps INTERFACE)
target_link_libraries(korveld_deps INTERFACE
  PkgConfig::BULLET Recast::DetourCrowd Recast::Detour Recast::Recast Recast::DetourTileCache
  PkgConfig::STB PkgConfig::HTTPLIB
  nlohmann_json::nlohmann_json SQLite::SQLite3 CURL::libcurl
  spdlog::spdlog fmt::fmt glm::glm Threads::Threads TinyGLTF::TinyGLTF)
# Vector3 and Quaternion are glm types; the gtx helpers need this switch.
target_compile_definitions(korveld_deps INTERFACE GLM_ENABLE_EXPERIMENTAL)

find_package(Freetype REQUIRED)
add_library(korveld_window_deps INTERFACE)
target_link_libraries(korveld_window_deps INTERFACE
  PkgConfig::IMGUI SDL2_mixer::SDL2_mixer SDL2::SDL2 OpenGL::OpenGL Freetype::Freetype ${CMAKE_DL_LIBS})
