# The platform's shared libraries call their own functions and use their own vtables and type
# descriptions directly: nothing interposes them, and binding each of those calls, vtable slots
# and base-class links by name was most of what a fresh process's dynamic loader does. Data keeps
# its default binding (cmake/WriteDynamicList.cmake says why): each library is linked with the
# list of the data its objects define, written just before.
set(CMAKE_CXX_CREATE_SHARED_LIBRARY
  "${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=<TARGET>.dynamic_list -P ${CMAKE_CURRENT_LIST_DIR}/WriteDynamicList.cmake <OBJECTS> && ${CMAKE_CXX_CREATE_SHARED_LIBRARY} -Wl,--dynamic-list=<TARGET>.dynamic_list")

# Relative relocations (a pointer to the library's own code or data: vtable slots, tables of
# strings) in the packed form, a bitmap of the words to move instead of a 24-byte entry each:
# the dynamic loader reads the few pages of it at start instead of the hundreds of KB the
# libraries' entries took.
add_link_options(LINKER:-z,pack-relative-relocs)
