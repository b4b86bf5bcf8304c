cmake_policy(SET CMP0007 NEW)
# cmake -DSQLITE3=... -DOUT=file.db -DSQL="a.sql;b.sql" -DUPGRADES="upgrade/002.sql;..." [-DROWS=rows.sql]
#       -P MakeDatabase.cmake
include(${CMAKE_CURRENT_LIST_DIR}/DatabaseScript.cmake)
set(tmp "${OUT}.part")
file(REMOVE "${tmp}")
get_filename_component(outdir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${outdir}")
set(script "${OUT}.sql")
write_database_script("${script}" "${SQL}" "${UPGRADES}" "${ROWS}")
execute_process(COMMAND "${SQLITE3}" -bail "${tmp}" INPUT_FILE "${script}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "Building ${OUT} failed: ${err}")
endif()
file(RENAME "${tmp}" "${OUT}")
