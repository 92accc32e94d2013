# The browser program as a static site: build/web/site/ holds index.html, morvelin.js,
# morvelin.wasm, the web app manifest, the service worker and the icons, and
# morvelin-<version>-web.zip the same folder zipped, the same bytes from the same commit
# (cmake/web-site.py). Any static web server can serve the folder as it is.
find_program(MORVELIN_PYTHON python3 HINTS /usr/bin REQUIRED)
set(MORVELIN_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(MORVELIN_SITE_ZIP ${PROJECT_BINARY_DIR}/morvelin-${PROJECT_VERSION}-web.zip)

# The program: morvelin.js loads morvelin.wasm beside it. The cards are the site's files,
# pictures/1x/ to pictures/3x/, one a card, which the page fetches: the module has their
# names alone. No file system, no text evaluated at run time; the memory grows as pictures are
# decoded. morvelin.js starts with src/web/eager.js, as it is. The module is optimised at
# link time with -O3, which inlines more of its small functions into their callers: the
# browser compiles each function the first time it is called, on the page's thread, and the
# program's start calls 83 of them instead of 101, the decoder 49 instead of 53.
set_target_properties(morvelin PROPERTIES SUFFIX .js CARD_PICTURES apart)
target_link_options(morvelin PRIVATE -O3 -sENVIRONMENT=web -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0
                    -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576 -sTEXTDECODER=2
                    "SHELL:--extern-pre-js ${PROJECT_SOURCE_DIR}/src/web/eager.js")
set_property(TARGET morvelin APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/web/eager.js)

set(web ${PROJECT_SOURCE_DIR}/src/web)
set(icons ${PROJECT_SOURCE_DIR}/data/icons)
set(site_sources ${PROJECT_BINARY_DIR}/index.html ${icons}/morvelin.svg ${icons}/morvelin-48.png
    ${icons}/icon-192.png ${icons}/icon-512.png)

# The installed app is named by the application's title, which the program's rule makes
# from the module's file name: worked out by that rule itself, under node.
add_executable(site_title ${web}/site_title.cpp)
target_link_libraries(site_title PRIVATE vcl)
set_target_properties(site_title PROPERTIES VCL_BACKEND recording)
target_link_options(site_title PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1)
set(site_title_file ${PROJECT_BINARY_DIR}/site-title.txt)
add_custom_command(
    OUTPUT ${site_title_file}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:site_title> ${site_title_file}
            $<TARGET_FILE_BASE_NAME:morvelin>.wasm
    DEPENDS site_title
    VERBATIM)
# The last commit's time dates the zip's entries, so a commit assembles the site anew.
set(site_epoch ${PROJECT_BINARY_DIR}/site-epoch.txt)
add_custom_target(site_epoch
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT=${site_epoch}
            -P ${CMAKE_CURRENT_LIST_DIR}/site-epoch.cmake
    BYPRODUCTS ${site_epoch}
    VERBATIM)
# The page carries the window as the program first shows it, made by the program itself
# from its design on the recording backend, under node: the page shows it before the module
# has arrived, and the browser backend adopts it. The backend's look (Form.css) goes with it.
add_executable(site_window ${web}/site_window.cpp)
target_link_libraries(site_window PRIVATE unit1 card_names)
set_target_properties(site_window PROPERTIES VCL_BACKEND recording CARD_PICTURES apart)
target_link_options(site_window PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1)
set(site_style ${PROJECT_SOURCE_DIR}/vcl/web/Form.css)
add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/index.html
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:site_window> ${web}/index.html
            ${site_style} ${PROJECT_BINARY_DIR}/index.html
    DEPENDS site_window ${web}/index.html ${site_style}
    VERBATIM)
# The picture sets, each a folder of the site: pictures/1x/ (cards/), pictures/1.5x/ ...
list(GET CARD_PICTURE_FILES 0 first_card)
get_filename_component(cards_dir ${first_card} DIRECTORY)
set(picture_sets pictures/1x=${cards_dir})
set(picture_files ${CARD_PICTURE_FILES})
foreach(set IN LISTS CARD_PICTURE_SETS)
    list(APPEND picture_sets pictures/${set}=${cards_dir}/${set})
    foreach(card IN LISTS CARD_PICTURE_FILES)
        get_filename_component(name ${card} NAME)
        list(APPEND picture_files ${cards_dir}/${set}/${name})
    endforeach()
endforeach()
set(site_files index.html manifest.webmanifest morvelin.svg morvelin-48.png icon-192.png
    icon-512.png morvelin.js morvelin.wasm sw.js)
list(TRANSFORM site_files PREPEND ${MORVELIN_SITE_DIR}/)
add_custom_command(
    OUTPUT ${MORVELIN_SITE_ZIP} ${site_files}
    COMMAND ${MORVELIN_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/web-site.py ${MORVELIN_SITE_DIR}
            ${MORVELIN_SITE_ZIP} ${web}/sw.js.in ${web}/manifest.webmanifest.in
            ${site_title_file} ${site_sources} $<TARGET_FILE:morvelin>
            $<TARGET_FILE_DIR:morvelin>/morvelin.wasm ${picture_sets}
    DEPENDS morvelin ${site_sources} ${picture_files} ${web}/sw.js.in ${web}/manifest.webmanifest.in
            ${site_title_file} ${site_epoch} ${CMAKE_CURRENT_LIST_DIR}/web-site.py
    COMMENT "Assembling the site in ${MORVELIN_SITE_DIR}"
    VERBATIM)
add_custom_target(site ALL DEPENDS ${MORVELIN_SITE_ZIP})
