# The browser build (emcmake cmake ...; scripts/web drives it). The libraries the desktop build
# finds as system packages come from here instead, as imported targets of the same names:
#   - header-only ones (JSON, GLM, fmt in header-only mode, CLI11, stb, tinygltf) from the system's own
#     headers, through a folder of links that holds only them (the rest of /usr/include is the
#     desktop's C library and must stay out of sight of the WebAssembly compiler);
#   - SDL2, Bullet and Recast/Detour as static wasm libraries that scripts/web built from
#     Debian's source packages (TIMBERHAVEN_WEB_SDL, _BULLET, _RECAST: their install folders);
#   - ImGui compiled here from its source package (TIMBERHAVEN_WEB_IMGUI: the unpacked source).

set(TIMBERHAVEN_WEB_SDL "" CACHE PATH "SDL2 built for the web (install prefix)")
set(TIMBERHAVEN_WEB_BULLET "" CACHE PATH "Bullet built for the web (install prefix)")
set(TIMBERHAVEN_WEB_RECAST "" CACHE PATH "Recast/Detour built for the web (install prefix)")
set(TIMBERHAVEN_WEB_IMGUI "" CACHE PATH "ImGui's unpacked source")
set(TIMBERHAVEN_WEB_OUT "${CMAKE_SOURCE_DIR}/build/web" CACHE PATH "Where the page is assembled")
foreach(_v SDL BULLET RECAST IMGUI)
  if(NOT IS_DIRECTORY "${TIMBERHAVEN_WEB_${_v}}")
    message(FATAL_ERROR "TIMBERHAVEN_WEB_${_v} is not a folder; build the page with scripts/web")
  endif()
endforeach()

# The web build has no threads: code that would start one takes its inline path instead.
add_compile_definitions(TIMBERHAVEN_NO_THREADS=1)
# Throwing and catching must work as on the desktop (the JSON parser reports damaged files so).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# What the browser's C++ library of this emscripten lacks (<coroutine>, std::bit_cast).
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
# EM_ASM's inline JavaScript names its arguments $0, $1, ... (added after -Wpedantic).
set(TH_WEB_WARNINGS -Wno-dollar-in-identifier-extension -Wno-gnu-zero-variadic-macro-arguments)
add_compile_options(-Wno-deprecated-experimental-coroutine
  "SHELL:-include ${CMAKE_SOURCE_DIR}/cmake/web-include/th_web_compat.h")

set(_inc ${CMAKE_BINARY_DIR}/web-include)
file(MAKE_DIRECTORY ${_inc})
foreach(_pair nlohmann=/usr/include/nlohmann glm=/usr/include/glm fmt=/usr/include/fmt CLI=/usr/include/CLI
              stb=/usr/include/stb tiny_gltf.h=/usr/include/tiny_gltf.h imgui=${TIMBERHAVEN_WEB_IMGUI})
  string(REPLACE "=" ";" _pair "${_pair}")
  list(GET _pair 0 _name)
  list(GET _pair 1 _target)
  if(NOT EXISTS ${_target})
    message(FATAL_ERROR "${_target} is missing (scripts/deps.sh installs the headers)")
  endif()
  if(NOT IS_SYMLINK ${_inc}/${_name})
    file(CREATE_LINK ${_target} ${_inc}/${_name} SYMBOLIC)
  endif()
endforeach()

function(th_web_headers target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${_inc})
endfunction()
th_web_headers(nlohmann_json::nlohmann_json)
th_web_headers(glm::glm)
th_web_headers(fmt::fmt)
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
th_web_headers(CLI11::CLI11)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

set(BULLET_INCLUDE_DIRS ${TIMBERHAVEN_WEB_BULLET}/include/bullet)
set(BULLET_LIBRARY_DIRS ${TIMBERHAVEN_WEB_BULLET}/lib)
set(BULLET_LIBRARIES BulletDynamics BulletCollision LinearMath)
set(TH_RECAST_INCLUDE_DIR ${TIMBERHAVEN_WEB_RECAST}/include/recastnavigation)
foreach(_lib Recast Detour DetourCrowd)
  add_library(${_lib} STATIC IMPORTED GLOBAL)
  set_target_properties(${_lib} PROPERTIES IMPORTED_LOCATION ${TIMBERHAVEN_WEB_RECAST}/lib/lib${_lib}.a)
endforeach()

add_library(SDL2::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION ${TIMBERHAVEN_WEB_SDL}/lib/libSDL2.a)
target_include_directories(SDL2::SDL2 SYSTEM INTERFACE ${TIMBERHAVEN_WEB_SDL}/include/SDL2)

# ImGui and its OpenGL ES 3 renderer (WebGL2), built as the desktop build's th_imgui_gl3 is.
add_library(th_web_imgui STATIC
  ${TIMBERHAVEN_WEB_IMGUI}/imgui.cpp ${TIMBERHAVEN_WEB_IMGUI}/imgui_draw.cpp
  ${TIMBERHAVEN_WEB_IMGUI}/imgui_tables.cpp ${TIMBERHAVEN_WEB_IMGUI}/imgui_widgets.cpp
  ${TIMBERHAVEN_WEB_IMGUI}/backends/imgui_impl_opengl3.cpp)
target_include_directories(th_web_imgui SYSTEM PUBLIC ${_inc} ${_inc}/imgui)
target_compile_definitions(th_web_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
target_compile_options(th_web_imgui PRIVATE -w)
