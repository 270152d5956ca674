# Installs the build into a fresh prefix, checks the tools, their manual pages and the licence
# are there and run, builds the example client against it with find_package, and runs the
# client on a board WAD: the installed package must be usable alone. Then uninstalls it.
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

# A player's default options would change what the installed grimloft does.
unset(ENV{GRIMLOFT})

file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
foreach(file include/wadtoolkit/wdir/wdir.hpp include/wadtoolkit/subs/subs.hpp
             include/wadtoolkit/subs/bytes.hpp include/wadtoolkit/subs/maprecords.hpp
             include/wadtoolkit/survey/ranges.hpp include/wadtoolkit/subs/ranges.hpp
             include/wadtoolkit/global/global.hpp
             bin/grimloft bin/mkgrimloft bin/wadinfo
             share/man/man6/grimloft.6 share/man/man6/mkgrimloft.6 share/man/man1/wadinfo.1
             share/doc/grimloft/LICENSE share/doc/grimloft/README.md)
    if(NOT EXISTS ${WORK_DIR}/prefix/${file})
        message(FATAL_ERROR "${file} was not installed")
    endif()
endforeach()
# The installed tools do the quick start's job on their own.
run(${WORK_DIR}/prefix/bin/mkgrimloft -bare ${WORK_DIR}/dealt.wad)
run(${WORK_DIR}/prefix/bin/grimloft -v 5 ${WORK_DIR}/dealt.wad)
if(NOT out MATCHES "^${WORK_DIR}/dealt.wad: MAP01: dealt 5 Cyberdemons \\(seed [0-9]+\\)\n$")
    message(FATAL_ERROR "unexpected report from the installed grimloft:\n${out}")
endif()
run(${WORK_DIR}/prefix/bin/wadinfo -board ${WORK_DIR}/dealt.wad)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/wadls -B ${WORK_DIR}/client
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_BUILD_TYPE=Release
    "-DCMAKE_CXX_FLAGS=${CLIENT_CXX_FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK_DIR}/client)
# Every installed header compiles alone in a client: none includes one that is not installed.
set(headers_dir ${WORK_DIR}/headers)
file(GLOB_RECURSE headers RELATIVE ${WORK_DIR}/prefix/include/wadtoolkit
     ${WORK_DIR}/prefix/include/wadtoolkit/*.hpp)
set(units)
foreach(header IN LISTS headers)
    string(MAKE_C_IDENTIFIER ${header} unit)
    file(WRITE ${headers_dir}/${unit}.cpp "#include \"${header}\"\n")
    list(APPEND units ${unit}.cpp)
endforeach()
file(WRITE ${headers_dir}/main.cpp "int main() {}\n")
file(WRITE ${headers_dir}/CMakeLists.txt
     "cmake_minimum_required(VERSION 3.25)\nproject(headers LANGUAGES CXX)\n"
     "set(CMAKE_CXX_STANDARD 20)\nfind_package(wadtoolkit REQUIRED)\n"
     "add_executable(headers main.cpp ${units})\n"
     "target_link_libraries(headers PRIVATE wadtoolkit::wadtoolkit)\n")
run(${CMAKE_COMMAND} -S ${headers_dir} -B ${headers_dir}/build
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix "-DCMAKE_CXX_FLAGS=${CLIENT_CXX_FLAGS}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_LINKER_FLAGS}")
run(${CMAKE_COMMAND} --build ${headers_dir}/build -j 4)
run(${MKGRIMLOFT} ${WORK_DIR}/board.wad)
run(${WORK_DIR}/client/wadls ${WORK_DIR}/board.wad)
if(NOT out MATCHES "^Wad directory:\n" OR NOT out MATCHES "    MAP01 Off:" OR
   NOT out MATCHES "\n[0-9]+ lumps, directory at [0-9]+\nTHINGS at 1\n$")
    message(FATAL_ERROR "unexpected listing from the installed client:\n${out}")
endif()
# The uninstall target takes away every file the install put there.
run(${CMAKE_COMMAND} --build ${BUILD_DIR} --target uninstall)
file(GLOB_RECURSE left ${WORK_DIR}/prefix/*)
if(left)
    message(FATAL_ERROR "the uninstall target left files behind:\n${left}")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
