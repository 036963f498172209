# The WebAssembly build (make web): the same program and emulated PC with the page's host in
# place of the window, built by Emscripten into vistrel.html, vistrel.js and vistrel.wasm.
# Nothing is downloaded: the page draws with the canvas API, so neither SDL nor libpng is used.
# The page takes the host's shared parts, the export's core and the GIF writer whole; the WebP
# and video exports are the native program's (their encoders are libraries the page does not
# have), so the page's export writes GIF only.
set(web_units control input display memory movie image platform host host/export host/export/gif
              host/web)
# Until the page has its own entry, it shares the desktop's, with its terminal and real clock.
set(web_sources ${CMAKE_SOURCE_DIR}/src/host/desktop/main.cpp
                ${CMAKE_SOURCE_DIR}/src/host/desktop/terminal.cpp
                ${CMAKE_SOURCE_DIR}/src/host/desktop/real_clock.cpp)
foreach(unit ${web_units})
  file(GLOB unit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${unit}/*.cpp)
  list(APPEND web_sources ${unit_sources})
endforeach()
# The page loads no encoders' module.
list(REMOVE_ITEM web_sources ${CMAKE_SOURCE_DIR}/src/host/export/encoder_module.cpp)

add_executable(vistrel ${web_sources})
target_include_directories(vistrel PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
# The program ends its runs with a C++ exception; Emscripten leaves exceptions out unless asked.
target_compile_options(vistrel PRIVATE -fexceptions)
set(page_js ${CMAKE_SOURCE_DIR}/src/host/web/vistrel_page.js
            ${CMAKE_SOURCE_DIR}/src/host/web/page_controls.js)
target_link_options(vistrel PRIVATE
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1
  -sMODULARIZE=1
  -sEXPORT_NAME=VistrelModule
  -sINVOKE_RUN=0
  -sEXIT_RUNTIME=0
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_vistrel_short_names]"
  "-sEXPORTED_RUNTIME_METHODS=[ccall,FS,stringToUTF8,lengthBytesUTF8,UTF8ToString]"
  "SHELL:--extern-post-js ${CMAKE_SOURCE_DIR}/src/host/web/vistrel_page.js"
  "SHELL:--extern-post-js ${CMAKE_SOURCE_DIR}/src/host/web/page_controls.js")
set_target_properties(vistrel PROPERTIES SUFFIX ".js" LINK_DEPENDS "${page_js}")
configure_file(${CMAKE_SOURCE_DIR}/src/host/web/vistrel.html ${CMAKE_BINARY_DIR}/vistrel.html
               COPYONLY)
