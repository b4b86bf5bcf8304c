# cmake -DFROM=dir -DTO=dir -DNAMES="a;b" -P CopyIfMissing.cmake
file(MAKE_DIRECTORY "${TO}")
foreach(n ${NAMES})
  if(NOT EXISTS "${TO}/${n}")
    file(COPY "${FROM}/${n}" DESTINATION "${TO}")
    message(STATUS "Delivered ${TO}/${n}")
  endif()
endforeach()
