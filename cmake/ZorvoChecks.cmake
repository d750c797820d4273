# Checks run when the build is configured, after every folder is added.
#
# zorvo_check_library_cycles(): no two libraries need each other, directly or through others. Every
# static or object library of the tree is followed through the libraries it links (its DEPS); a
# library reached again from itself stops the configure step with the cycle it found.

function(_zorvo_visit target)
  get_property(_state GLOBAL PROPERTY _ZORVO_VISIT_${target})
  if(_state STREQUAL "done")
    return()
  endif()
  if(_state STREQUAL "open")
    get_property(_path GLOBAL PROPERTY _ZORVO_PATH)
    list(FIND _path ${target} _at)
    list(SUBLIST _path ${_at} -1 _cycle)
    list(APPEND _cycle ${target})
    string(REPLACE ";" " -> " _text "${_cycle}")
    message(FATAL_ERROR "Library cycle: ${_text}. Move what both need below them, or call up through an "
                        "interface installed at start-up (docs/adding-a-subsystem.md).")
  endif()
  set_property(GLOBAL PROPERTY _ZORVO_VISIT_${target} open)
  set_property(GLOBAL APPEND PROPERTY _ZORVO_PATH ${target})
  get_target_property(_links ${target} LINK_LIBRARIES)
  if(_links)
    foreach(_link IN LISTS _links)
      if(TARGET ${_link} AND _link MATCHES "^Zorvo")
        _zorvo_visit(${_link})
      endif()
    endforeach()
  endif()
  get_property(_path GLOBAL PROPERTY _ZORVO_PATH)
  list(POP_BACK _path)
  set_property(GLOBAL PROPERTY _ZORVO_PATH "${_path}")
  set_property(GLOBAL PROPERTY _ZORVO_VISIT_${target} done)
endfunction()

function(zorvo_check_library_cycles)
  get_property(_libraries GLOBAL PROPERTY ZORVO_LIBRARIES)
  set_property(GLOBAL PROPERTY _ZORVO_PATH "")
  foreach(_library IN LISTS _libraries)
    _zorvo_visit(${_library})
  endforeach()
endfunction()
