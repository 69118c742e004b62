# The page's tune renderer: data/music/render_tune.cpp on the card's tune decoder, built with emcc
# from Debian's sources of AdPlug and libbinio (build.sh fetches them into TOT1_WEB_SOURCES): the
# CMF player and the DOSBox OPL emulator with what they use, into tune_render.js and .wasm, which
# the page runs in a worker.
set(TOT1_WEB_SOURCES "" CACHE PATH "Where Debian's sources of AdPlug and libbinio are unpacked")
set(adplug ${TOT1_WEB_SOURCES}/adplug/src)
set(binio ${TOT1_WEB_SOURCES}/libbinio/src)
if(NOT EXISTS ${adplug}/cmf.cpp OR NOT EXISTS ${binio}/binio.h.in)
  message(FATAL_ERROR "TOT1_WEB_SOURCES must name the unpacked sources of adplug and libbinio")
endif()

# binio.h as Debian's configure writes it for the desktop's library.
set(ENABLE_STRING 1)
set(ENABLE_IOSTREAM 1)
set(ISO_STDLIB 1)
set(WITH_MATH 1)
set(TYPE_INT "long long")
set(TYPE_FLOAT "long double")
set(include ${CMAKE_CURRENT_BINARY_DIR}/adplug-include)
configure_file(${binio}/binio.h.in ${include}/binio.h @ONLY)
file(CREATE_LINK ${adplug} ${include}/adplug SYMBOLIC)

add_library(tot1adplug STATIC
  ${adplug}/cmf.cpp ${adplug}/player.cpp ${adplug}/fprovide.cpp ${adplug}/woodyopl.cpp
  ${adplug}/debug.c ${binio}/binio.cpp ${binio}/binfile.cpp ${binio}/binstr.cpp
  adplug_database.cpp)
target_include_directories(tot1adplug SYSTEM PUBLIC ${include} ${binio})
# as AdPlug's own build compiles it
target_compile_definitions(tot1adplug PRIVATE stricmp=strcasecmp)
target_compile_options(tot1adplug PRIVATE -w -Oz)
set_target_properties(tot1adplug PROPERTIES CXX_STANDARD 14) # libbinio keeps `register`

add_executable(tune_render ${PROJECT_SOURCE_DIR}/data/music/render_tune.cpp codecs.cpp)
target_include_directories(tune_render PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tune_render PRIVATE tot1adplug)
# small, as the page waits for it: it runs for well under a second
target_compile_options(tune_render PRIVATE -Oz)
target_link_options(tune_render PRIVATE -Oz -sMODULARIZE -sEXPORT_NAME=TuneRender
                    -sENVIRONMENT=worker,node -sALLOW_MEMORY_GROWTH -sINVOKE_RUN=0
                    -sEXPORTED_RUNTIME_METHODS=FS,callMain -sDYNAMIC_EXECUTION=0 -sTEXTDECODER=2)
