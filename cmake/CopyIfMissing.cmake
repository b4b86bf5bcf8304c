# cmake -DFROM=dir -DTO=dir -DNAMES="a;b" -P CopyIfMissing.cmake
# The delivered databases hold the firm's data (and the users' password hashes) once in use: readable and
# writable by their owner only.
file(MAKE_DIRECTORY "${TO}")
foreach(n ${NAMES})
  if(NOT EXISTS "${TO}/${n}")
    file(COPY "${FROM}/${n}" DESTINATION "${TO}"
         FILE_PERMISSIONS OWNER_READ OWNER_WRITE)
    message(STATUS "Delivered ${TO}/${n}")
  endif()
endforeach()
