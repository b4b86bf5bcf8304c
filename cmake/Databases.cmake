# The delivered databases are made from the SQL scripts in resources/db/<name>/ (run in file-name order).
# Fresh templates are always rebuilt under gen/db; the program folder receives a copy only when it has
# none yet, so a rebuild never replaces a file that may hold a firm's data.
set(DB_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/gen/db)
set(DB_TEMPLATES)
foreach(db SalesDB SendDB Report)
  string(TOLOWER ${db} dir)
  file(GLOB sql CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/db/${dir}/*.sql)
  list(SORT sql)
  set(out ${DB_TEMPLATE_DIR}/${db}.db)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DSQLITE3=${SQLITE3_EXECUTABLE} -DOUT=${out} "-DSQL=${sql}"
            -P ${CMAKE_SOURCE_DIR}/cmake/MakeDatabase.cmake
    DEPENDS ${sql} ${CMAKE_SOURCE_DIR}/cmake/MakeDatabase.cmake
    COMMENT "Building database template ${db}.db" VERBATIM)
  list(APPEND DB_TEMPLATES ${out})
endforeach()

add_custom_target(delivered_databases ALL
  COMMAND ${CMAKE_COMMAND} -DFROM=${DB_TEMPLATE_DIR} -DTO=${PROGRAM_DIR} "-DNAMES=SalesDB.db;SendDB.db"
          -P ${CMAKE_SOURCE_DIR}/cmake/CopyIfMissing.cmake
  DEPENDS ${DB_TEMPLATES} VERBATIM)

# Report.db travels inside Sale as a resource and is written out after the login.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/gen)
file(WRITE ${CMAKE_BINARY_DIR}/gen/salecore_resources.qrc.in
"<!DOCTYPE RCC><RCC version=\"1.0\">
<qresource prefix=\"/db\">
  <file alias=\"Report.db\">db/Report.db</file>
</qresource>
</RCC>
")
configure_file(${CMAKE_BINARY_DIR}/gen/salecore_resources.qrc.in ${CMAKE_BINARY_DIR}/gen/salecore_resources.qrc COPYONLY)
set_source_files_properties(${CMAKE_BINARY_DIR}/gen/salecore_resources.qrc PROPERTIES
  OBJECT_DEPENDS ${DB_TEMPLATE_DIR}/Report.db)

# Pages and pictures shipped beside the program (Help.htm, Express.htm, Background.jpg ...).
function(copy_shipped_files target)
  file(GLOB shipped CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/shipped/*)
  foreach(f ${shipped})
    get_filename_component(n ${f} NAME)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${f} ${PROGRAM_DIR}/${n} VERBATIM)
  endforeach()
endfunction()
