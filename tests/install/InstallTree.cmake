# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallTree.cmake
# Installs the build into PREFIX afresh and checks what lies where.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    OUTPUT_QUIET RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    lib/tandorel/tandorel
    lib/tandorel/tandorel-batch
    lib/tandorel/tandorel-project-server
    lib/tandorel/HAND-M.CUR
    lib/tandorel/drag.ico
    "lib/tandorel/Samples/Office Move.xml"
    "lib/tandorel/Samples/Trade Show Exhibit.mpx"
    share/applications/org.tandorel.Tandorel.desktop
    share/icons/hicolor/48x48/apps/tandorel.png
    share/icons/hicolor/128x128/apps/tandorel.png
    share/icons/hicolor/256x256/apps/tandorel.png
    share/icons/hicolor/scalable/apps/tandorel.svg
    share/metainfo/org.tandorel.Tandorel.metainfo.xml
    share/man/man1/tandorel-batch.1
    share/doc/tandorel/copyright)
set(problems "")
foreach(file IN LISTS expected)
    if(NOT EXISTS "${PREFIX}/${file}")
        string(APPEND problems "\n  missing: ${file}")
    endif()
endforeach()

# The launchers are relative links, so the tree may be moved or unpacked anywhere.
foreach(program tandorel tandorel-batch)
    set(link ${PREFIX}/bin/${program})
    if(NOT IS_SYMLINK ${link})
        string(APPEND problems "\n  not a symbolic link: bin/${program}")
        continue()
    endif()
    file(READ_SYMLINK ${link} target)
    if(NOT target STREQUAL "../lib/tandorel/${program}")
        string(APPEND problems "\n  bin/${program} points at ${target}")
    endif()
endforeach()

# Only the executables are executable.
file(GLOB_RECURSE samples LIST_DIRECTORIES false "${PREFIX}/lib/tandorel/Samples/*")
foreach(file IN LISTS samples ITEMS ${PREFIX}/lib/tandorel/HAND-M.CUR)
    execute_process(COMMAND test -x ${file} RESULT_VARIABLE executable)
    if(executable EQUAL 0)
        string(APPEND problems "\n  executable: ${file}")
    endif()
endforeach()

foreach(check
        "desktop-file-validate;${PREFIX}/share/applications/org.tandorel.Tandorel.desktop"
        "appstreamcli;validate;--no-net;${PREFIX}/share/metainfo/org.tandorel.Tandorel.metainfo.xml")
    list(GET check 0 tool)
    find_program(tool_path ${tool} NO_CACHE)
    if(NOT tool_path)
        string(APPEND problems "\n  ${tool} is not installed (scripts/deps installs it)")
        continue()
    endif()
    execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    # desktop-file-validate says nothing when all is well, hints included.
    if(NOT result EQUAL 0 OR (tool STREQUAL "desktop-file-validate" AND NOT "${out}${err}" STREQUAL ""))
        string(APPEND problems "\n  ${tool} (${result}): ${out}${err}")
    endif()
endforeach()

if(problems)
    message(FATAL_ERROR "The installed tree in ${PREFIX}:${problems}")
endif()
