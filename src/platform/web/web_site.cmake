# The program as a static web page: the web platform and the system's
# libraries compiled to WebAssembly, linked into site/ beside the page.
file(GLOB web_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/web_*.cpp)
# Key files: the page keeps its session as one and takes one up again.
file(GLOB web_key_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../keys/*.cpp)
list(APPEND web_sources ${web_key_sources})
set(web_site_dir ${CMAKE_BINARY_DIR}/site)

add_executable(knifeedge_web ${web_sources})
set_target_properties(knifeedge_web PROPERTIES
  OUTPUT_NAME knifeedge
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${web_site_dir})
target_include_directories(knifeedge_web PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(knifeedge_web PRIVATE dialogue analysis optics views imaging)
# ASYNCIFY lets the program's poll loops and tone waits sleep and hand the
# browser its turn.  Exceptions are not caught: a throw stops the program.
target_link_options(knifeedge_web PRIVATE
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sFILESYSTEM=0
  -sMALLOC=emmalloc
  -sINITIAL_MEMORY=16777216
  -sALLOW_MEMORY_GROWTH=1
  -sEXIT_RUNTIME=0)

# The page itself, copied beside the script whenever it changes.
add_custom_command(OUTPUT ${web_site_dir}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/index.html ${web_site_dir}/index.html
  DEPENDS ${PROJECT_SOURCE_DIR}/web/index.html
  VERBATIM)
# The table of the screen's texts in English, from the user's guide, which
# the page links to.
add_custom_command(OUTPUT ${web_site_dir}/prompts.html
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/prompts.html ${web_site_dir}/prompts.html
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/prompts.html
  VERBATIM)
# The licences of what the page carries, which its footer links to.
add_custom_command(OUTPUT ${web_site_dir}/third-party-notices.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES ${web_site_dir}/third-party-notices.txt
  DEPENDS ${PROJECT_SOURCE_DIR}/THIRD-PARTY-NOTICES
  VERBATIM)
# The page's own scripts, styles and pictures beside it.
set(web_page_files sessions.js report.js tester-view.js camera-panel.js camera-panel.css language.js keypad.js offline.js wake-lock.js manifest.webmanifest
  night.js prompt-line.js screen-touch.js
  icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png)
set(web_page_outputs "")
foreach(file ${web_page_files})
  add_custom_command(OUTPUT ${web_site_dir}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${web_site_dir}/${file}
    DEPENDS ${PROJECT_SOURCE_DIR}/web/${file}
    VERBATIM)
  list(APPEND web_page_outputs ${web_site_dir}/${file})
endforeach()
add_custom_target(knifeedge_page DEPENDS ${web_site_dir}/index.html ${web_site_dir}/prompts.html
  ${web_site_dir}/third-party-notices.txt ${web_page_outputs})
add_dependencies(knifeedge_web knifeedge_page)
# Last, the service worker that keeps every file of the site for the page
# to run offline, under a name of the build's contents: written after every
# build of the page (web_offline.cmake), whatever has changed.
add_custom_target(knifeedge_site ALL
  COMMAND ${CMAKE_COMMAND} -DKNIFEEDGE_SITE_DIR=${web_site_dir}
          -DKNIFEEDGE_WORKER_TEMPLATE=${PROJECT_SOURCE_DIR}/web/service-worker.js
          -P ${CMAKE_CURRENT_LIST_DIR}/web_offline.cmake
  VERBATIM)
add_dependencies(knifeedge_site knifeedge_web)
