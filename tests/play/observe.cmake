# tot1_observe(TARGET): links observe.cpp into TARGET with the linker wrapping each function that
# observe.cpp watches (their C++ linker names).
function(tot1_observe target)
  target_sources(${target} PRIVATE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/observe.cpp)
  foreach(name _Z7dotitlev _Z7menugetv _Z11playmatch_1v _Z11playmatch_2v _Z5game2v _Z5game3v
               _Z6byebyev _Z11PlayVOCFilePKcs _Z6spawnliPKcS0_z _Z10FXPLAYTONEss
               _Z12PlayCMFBlockPv _Z12StopSequencev _Z16ContinueSequencev)
    target_link_options(${target} PRIVATE -Wl,--wrap=${name})
  endforeach()
endfunction()
