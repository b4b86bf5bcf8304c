# The automatic moc pass of the libraries goes through cmake/MocCache.py, which reuses moc's result while
# a header and everything moc read for it are unchanged (see there). Without Python, moc runs as usual.
# The system's Python first: a version manager's shim in PATH costs more per call than moc saves.
find_program(MOC_CACHE_PYTHON NAMES python3 PATHS /usr/bin /usr/local/bin NO_DEFAULT_PATH)
find_program(MOC_CACHE_PYTHON NAMES python3)
function(use_moc_cache)
  if(NOT MOC_CACHE_PYTHON)
    return()
  endif()
  get_target_property(moc Qt6::moc LOCATION)
  if(DEFINED ENV{SALE_MOC_CACHE})
    set(cache_dir $ENV{SALE_MOC_CACHE})
  else()
    set(cache_dir $ENV{HOME}/.cache/sale-moc)
  endif()
  set(launcher ${CMAKE_BINARY_DIR}/moc-cache.sh)
  file(CONFIGURE OUTPUT ${launcher} CONTENT
"#!/bin/sh
exec \"${MOC_CACHE_PYTHON}\" \"${CMAKE_SOURCE_DIR}/cmake/MocCache.py\" \"${moc}\" \"${CMAKE_SOURCE_DIR}\" \"${CMAKE_BINARY_DIR}\" \"${cache_dir}\" -- \"$@\"
" @ONLY)
  file(CHMOD ${launcher} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
       WORLD_READ WORLD_EXECUTE)
  set_target_properties(${ARGN} PROPERTIES AUTOMOC_EXECUTABLE ${launcher})
endfunction()
