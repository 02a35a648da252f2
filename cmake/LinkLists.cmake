# Which of the suite's shared libraries each program links. A program reaches a library
# through any of our static libraries; the walk stops at a shared library of the suite, whose
# own links are its business. A program that pulls in the document library or the camera SDK
# without being meant to fails the configure step, and so the build. A program not built yet
# is skipped, so its list is checked from the day its target appears.

set(SUITE_SHARED_LIBRARIES boardmodel camlink camlinklegacy penlink clipplayer clipplayerlegacy
  langtable jpegdecode tracelog skinkit skinkitw camtransform h264decoder)

# Programs and link tests, each with the suite libraries it is meant to link.
set(SUITE_LINK_LIST_boardapp boardmodel camlink penlink clipplayer langtable jpegdecode)
set(SUITE_LINK_LIST_camviewer boardmodel camlink clipplayerlegacy langtable jpegdecode)
set(SUITE_LINK_LIST_classmanager boardmodel clipplayer langtable)
set(SUITE_LINK_LIST_traylauncher penlink langtable)
foreach(program buttonsetup buttonlegend penlegend updatecheck)
  set(SUITE_LINK_LIST_${program} langtable)
endforeach()
foreach(program pensetup pointersetup pointerspeed)
  set(SUITE_LINK_LIST_${program} penlink langtable)
endforeach()
# The TWAIN data source, a plug-in of its own: the camera SDK's older build and the skin kit (it
# plays no clips), and the small application that drives it, which links none.
set(SUITE_LINK_LIST_scansource camlinklegacy skinkit)
set(SUITE_LINK_LIST_twainacquire "")
# Programs without a string table of the suite: a console program and two that show no window.
foreach(program drvinstall mailsend suitecleanup)
  set(SUITE_LINK_LIST_${program} "")
endforeach()
# The enhancement dialog's texts are its own; the texts' library comes with the shared start-up.
set(SUITE_LINK_LIST_enhancesetup langtable)
set(SUITE_LINK_LIST_shellcommon_link_test langtable)
# The skinned controls draw with the window layer alone and take their texts from their owner.
set(SUITE_LINK_LIST_shellcontrols_link_test "")
# The camera side: the camera SDK, the JPEG decoder, the texts, and the document library the
# sharing panel's page machinery brings.
set(SUITE_LINK_LIST_camcontrol_link_test boardmodel camlink jpegdecode langtable)
# The recording rules, the recording panels' base and the recorder, for the tray launcher and
# the viewer: no document library.
set(SUITE_LINK_LIST_recordcore_link_test langtable)
set(SUITE_LINK_LIST_camrecorder_link_test langtable)
# The camera panels with a settings panel of the program's own: no document library.
set(SUITE_LINK_LIST_campanels_link_test camlink jpegdecode langtable)
# What no program but the whiteboard may link.
set(SUITE_WHITEBOARD_ONLY boardapp_shell boardframe boardmenus)

function(_suite_link_walk target out_shared out_seen)
  set(shared ${${out_shared}})
  set(seen ${${out_seen}})
  set(links)
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link ${links})
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    string(REGEX REPLACE "^\\$<LINK_LIBRARY:[A-Z_]+,(.*)>$" "\\1" link "${link}")
    if(NOT TARGET ${link} OR link IN_LIST seen)
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${link})
    if(link IN_LIST SUITE_SHARED_LIBRARIES)
      list(APPEND shared ${link})
      continue()
    endif()
    _suite_link_walk(${link} shared seen)
  endforeach()
  set(${out_shared} ${shared} PARENT_SCOPE)
  set(${out_seen} ${seen} PARENT_SCOPE)
endfunction()

# Sets out to what is wrong with program's links measured against expected, or to nothing.
function(suite_link_list_problem program expected out)
  set(shared)
  set(seen)
  _suite_link_walk(${program} shared seen)
  list(SORT shared)
  list(SORT expected)
  set(problem)
  if(NOT "${shared}" STREQUAL "${expected}")
    set(problem "${program} links the suite libraries [${shared}] but is meant to link [${expected}]")
  elseif(NOT program STREQUAL "boardapp")
    foreach(forbidden ${SUITE_WHITEBOARD_ONLY})
      if(forbidden IN_LIST seen)
        set(problem "${program} links ${forbidden}, which only the whiteboard may link")
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${problem}" PARENT_SCOPE)
endfunction()

function(suite_check_link_lists)
  get_cmake_property(variables VARIABLES)
  foreach(variable ${variables})
    if(NOT variable MATCHES "^SUITE_LINK_LIST_(.+)$")
      continue()
    endif()
    set(program ${CMAKE_MATCH_1})
    if(NOT TARGET ${program})
      continue()
    endif()
    suite_link_list_problem(${program} "${${variable}}" problem)
    if(problem)
      message(FATAL_ERROR "${problem}")
    endif()
  endforeach()
endfunction()
