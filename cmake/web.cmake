# The WebAssembly build (make web): the same program and emulated PC with the page's host in
# place of the window, built by Emscripten into vistrel.html, vistrel.js and vistrel.wasm.
# Nothing is downloaded: the page draws with the canvas API, so neither SDL nor libpng is used.
# The page's own host (src/host/web, its entry included) with the program, the emulated PC,
# the host's shared parts and the export's core and GIF writer, each folder whole. The WebP and
# video encoders are the desktop's (their libraries are not the page's): the page writes GIF.
set(web_units control input display memory movie image platform host host/export host/export/gif
              host/web)
set(web_sources)
foreach(unit ${web_units})
  file(GLOB unit_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${unit}/*.cpp)
  list(APPEND web_sources ${unit_sources})
endforeach()

add_executable(vistrel ${web_sources})
target_include_directories(vistrel PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
# The export's core knows where the desktop installs the encoders' module; the page never loads it.
target_compile_definitions(vistrel PRIVATE VISTREL_ENCODER_DIR="")
# The program ends its runs with a C++ exception; Emscripten leaves exceptions out unless asked.
target_compile_options(vistrel PRIVATE -fexceptions)
set(page_js ${CMAKE_SOURCE_DIR}/src/host/web/page_show_files.js
            ${CMAKE_SOURCE_DIR}/src/host/web/vistrel_page.js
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
  "SHELL:--extern-post-js ${CMAKE_SOURCE_DIR}/src/host/web/page_show_files.js"
  "SHELL:--extern-post-js ${CMAKE_SOURCE_DIR}/src/host/web/vistrel_page.js"
  "SHELL:--extern-post-js ${CMAKE_SOURCE_DIR}/src/host/web/page_controls.js")
set_target_properties(vistrel PROPERTIES SUFFIX ".js" LINK_DEPENDS "${page_js}")
configure_file(${CMAKE_SOURCE_DIR}/src/host/web/vistrel.html ${CMAKE_BINARY_DIR}/vistrel.html
               COPYONLY)
