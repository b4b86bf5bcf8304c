# How a delivered database is made, shared by the template build (MakeDatabase.cmake) and the configure-time
# schema probe (Databases.cmake): the version-1 scripts in file-name order, then every upgrade script in
# version order, each followed by the version it brings the file to, then the delivered rows (layouts) that
# are added when missing. The program runs the same upgrade scripts and the same rows on a firm's older
# file, so a fresh file and an upgraded one cannot drift apart.

# The version an upgrade script brings a file to: its three-digit file name (upgrade/002.sql: 2).
function(upgrade_script_version file out)
  get_filename_component(n "${file}" NAME_WE)
  if(NOT n MATCHES "^[0-9][0-9][0-9]$")
    message(FATAL_ERROR "Upgrade scripts are named by the version they bring the file to (002.sql): ${file}")
  endif()
  math(EXPR v "${n}")
  set(${out} ${v} PARENT_SCOPE)
endfunction()

# Writes to `script` the whole text that makes the database, in one transaction.
function(write_database_script script base upgrades rows)
  file(WRITE "${script}" "PRAGMA foreign_keys=OFF;\nBEGIN;\n")
  foreach(f ${base})
    file(READ "${f}" content)
    file(APPEND "${script}" "${content}\n")
  endforeach()
  set(expected 2)
  foreach(f ${upgrades})
    upgrade_script_version("${f}" v)
    # Version 1 is the scripts above; each upgrade script raises it by one, with no gap.
    if(NOT v EQUAL expected)
      message(FATAL_ERROR "Upgrade script ${f} follows no script for version ${expected}")
    endif()
    math(EXPR expected "${v} + 1")
    file(READ "${f}" content)
    file(APPEND "${script}" "${content}\nPRAGMA user_version = ${v};\n")
  endforeach()
  if(rows)
    file(READ "${rows}" content)
    file(APPEND "${script}" "${content}\n")
  endif()
  file(APPEND "${script}" "COMMIT;\n")
endfunction()
