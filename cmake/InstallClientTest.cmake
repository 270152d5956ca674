# Installs the build into a fresh prefix, builds the example client against it with
# find_package, and runs the client on a board WAD: the installed package must be usable alone.
foreach(var BUILD_DIR SOURCE_DIR WORK_DIR MKGRIMLOFT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
foreach(header wdir/wdir.hpp subs/subs.hpp subs/bytes.hpp global/global.hpp)
    if(NOT EXISTS ${WORK_DIR}/prefix/include/wadtoolkit/${header})
        message(FATAL_ERROR "${header} was not installed")
    endif()
endforeach()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/wadls -B ${WORK_DIR}/client
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${CLIENT_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/client)
run(${MKGRIMLOFT} ${WORK_DIR}/board.wad)
run(${WORK_DIR}/client/wadls ${WORK_DIR}/board.wad)
if(NOT out MATCHES "^Wad directory:\n" OR NOT out MATCHES "    MAP01 Off:" OR
   NOT out MATCHES "\n[0-9]+ lumps, directory at [0-9]+\nTHINGS at 1\n$")
    message(FATAL_ERROR "unexpected listing from the installed client:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
