# Installs the build into a scratch prefix and runs the installed game from there:
#   cmake -DBUILD_DIR=... -DWORK_DIR=... -P InstalledGameRuns.cmake
# The prefix is moved before the run, so the game must find its assets relative to itself; then
# level 1 is taken out of the installed copy, which must show in the next run (a game that fell
# back on the source tree's assets would still build it).
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(rc)
  message(FATAL_ERROR "cmake --install failed (${rc}): ${err}")
endif()
set(moved ${WORK_DIR}/moved)
file(RENAME ${prefix} ${moved})

foreach(file bin/bluetide share/games/bluetide/assets/scene/Main.json share/applications/bluetide.desktop
             share/icons/hicolor/48x48/apps/bluetide.png share/icons/hicolor/256x256/apps/bluetide.png)
  if(NOT EXISTS ${moved}/${file})
    message(FATAL_ERROR "the install has no ${file}")
  endif()
endforeach()
file(READ ${moved}/share/applications/bluetide.desktop desktop)
foreach(line "Exec=bluetide" "Icon=bluetide" "Type=Application")
  string(FIND "${desktop}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "bluetide.desktop has no ${line}")
  endif()
endforeach()

# Runs the installed game headless for 120 frames; sets `report` to the report's text.
function(run_installed name)
  set(data ${WORK_DIR}/data-${name})
  set(report_file ${WORK_DIR}/report-${name}.json)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=BLUETIDE_ASSETS
      ${moved}/bin/bluetide --headless --frames 120 --data-dir ${data} --report ${report_file}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT EXISTS ${report_file})
    message(FATAL_ERROR "the installed game (${name}) wrote no report, exit ${rc}:\n${out}")
  endif()
  if(NOT EXISTS ${data}/settings.db)
    message(FATAL_ERROR "the installed game (${name}) kept no stored settings in its data folder ${data}")
  endif()
  file(READ ${report_file} text)
  set(report "${text}" PARENT_SCOPE)
  set(exit_code ${rc} PARENT_SCOPE)
  set(output "${out}" PARENT_SCOPE)
endfunction()

run_installed(whole)
string(JSON template GET "${report}" level template)
string(JSON crowds LENGTH "${report}" level crowds)
string(JSON errors GET "${report}" log error)
if(NOT exit_code EQUAL 0 OR NOT template STREQUAL "levels/Level1" OR crowds EQUAL 0 OR NOT errors EQUAL 0)
  message(FATAL_ERROR "the installed game did not build level 1: exit ${exit_code}, template '${template}', "
    "${crowds} crowds, ${errors} errors\n${output}")
endif()
file(GLOB_RECURSE written ${moved}/share/games/bluetide/assets/*.db ${moved}/share/games/bluetide/assets/*.log)
if(written)
  message(FATAL_ERROR "the installed game wrote into its assets: ${written}")
endif()

file(REMOVE ${moved}/share/games/bluetide/assets/levels/Level1.json)
run_installed(without-level1)
string(JSON errors GET "${report}" log error)
string(FIND "${report}" "levels/Level1" named)
if(errors EQUAL 0 OR named EQUAL -1)
  message(FATAL_ERROR "with levels/Level1 taken out of the installed assets the game still ran without an "
    "error naming it: it does not read the installed assets\n${output}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "installed into a scratch prefix, moved it, and the game built level 1 from its assets")
