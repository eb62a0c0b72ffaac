# The platform's shared libraries call their own functions and use their own vtables and type
# descriptions directly: nothing interposes them, and binding each of those calls, vtable slots
# and base-class links by name was most of what a fresh process's dynamic loader does. Data keeps
# its default binding (cmake/WriteDynamicList.cmake says why): each library is linked with the
# list of the data its objects define, written just before.
set(CMAKE_CXX_CREATE_SHARED_LIBRARY
  "${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOUTPUT=<TARGET>.dynamic_list -P ${CMAKE_CURRENT_LIST_DIR}/WriteDynamicList.cmake <OBJECTS> && ${CMAKE_CXX_CREATE_SHARED_LIBRARY} -Wl,--dynamic-list=<TARGET>.dynamic_list")
