# Makes the Debian package of the build, checks it as Debian's tools do, unpacks it into a
# scratch root and runs the game from there:
#   cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -P PackageInstallsAndRuns.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(rc)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

run("packaging/make-deb" ${SOURCE_DIR}/packaging/make-deb ${BUILD_DIR} ${WORK_DIR})
string(STRIP "${output}" deb)
if(NOT deb MATCHES "/bluetide_[0-9.]+_[a-z0-9]+\\.deb$" OR NOT EXISTS ${deb})
  message(FATAL_ERROR "make-deb made no bluetide_VERSION_ARCH.deb: '${deb}'")
endif()

# Lintian's errors fail the package; its warnings are listed in the release notes instead.
execute_process(COMMAND lintian --no-tag-display-limit ${deb} OUTPUT_VARIABLE lint ERROR_VARIABLE lint)
string(REGEX MATCHALL "(^|\n)E: [^\n]*" errors "${lint}")
if(errors)
  message(FATAL_ERROR "lintian finds errors in the package:\n${lint}")
endif()

set(root ${WORK_DIR}/root)
run("dpkg-deb -x" dpkg-deb -x ${deb} ${root})
set(share ${root}/usr/share)
foreach(file usr/games/bluetide usr/share/games/bluetide/assets/scene/Main.json usr/share/man/man6/bluetide.6.gz
             usr/share/doc/bluetide/copyright usr/share/doc/bluetide/changelog.gz
             usr/share/icons/hicolor/64x64/apps/bluetide.png)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "the package has no /${file}")
  endif()
endforeach()
run("desktop-file-validate" desktop-file-validate ${share}/applications/bluetide.desktop)
file(GLOB metainfo ${share}/metainfo/*.metainfo.xml)
run("appstreamcli validate" appstreamcli validate --no-net ${metainfo})

# The manual page names every option --help shows.
run("bluetide --help" ${root}/usr/games/bluetide --help)
string(REGEX MATCHALL "--[a-z-]+" options "${output}")
run("zcat" gzip -dc ${share}/man/man6/bluetide.6.gz)
string(REPLACE "\\-" "-" manual "${output}")
foreach(option ${options})
  string(FIND "${manual}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page does not describe ${option}")
  endif()
endforeach()

# The game, run from the scratch root, reads the packaged assets and the system's fonts.
set(report_file ${WORK_DIR}/report.json)
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=BLUETIDE_ASSETS
    ${root}/usr/games/bluetide --headless --frames 120 --data-dir ${WORK_DIR}/data --report ${report_file}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc OR NOT EXISTS ${report_file})
  message(FATAL_ERROR "the packaged game did not run headless (exit ${rc}):\n${out}")
endif()
file(READ ${report_file} report)
string(JSON template GET "${report}" level template)
string(JSON errors GET "${report}" log error)
if(NOT template STREQUAL "levels/Level1" OR NOT errors EQUAL 0)
  message(FATAL_ERROR "the packaged game did not build level 1: template '${template}', ${errors} errors\n${out}")
endif()

file(REMOVE_RECURSE ${WORK_DIR})
message(STATUS "made ${deb}: no lintian error, valid desktop entry and metainfo, runs from a scratch root")
