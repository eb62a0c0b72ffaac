# Unity builds: each target compiles its sources in batches, so the heavy headers (the toolkit,
# GoogleTest) are parsed once a batch instead of once a file. This halves the build's CPU time,
# which is what keeps CI within its budget on a two-core machine. Most of what a batch costs is
# not parsing but instantiating and generating the templates its sources share (the toolkit's,
# JSON's, the standard library's), which every batch does again for itself: batches of 32 cost
# about a quarter less than twice as many of 16 (precompiled headers save under a twentieth,
# less than they cost to make). A batch of 32 of the module's pages holds about 1.3 GB in g++.
option(NIMBO_UNITY "Compile each target's sources in batches (unity build)" ON)
set(NIMBO_UNITY_BATCH_SIZE 32 CACHE STRING "Sources a unity batch holds at most")
if(NIMBO_UNITY)
  set(CMAKE_UNITY_BUILD ON)
  set(CMAKE_UNITY_BUILD_BATCH_SIZE ${NIMBO_UNITY_BATCH_SIZE})
endif()

# Sources that cannot share a batch: their file-local names clash with a neighbour's, or a
# class of theirs holds a file-local type (g++'s -Wsubobject-linkage in a batch). Listed by path
# from the project root; applied to every folder once the tree is configured.
set(NIMBO_UNITY_ALONE
  module/services/nmb_method_channel_manager.cpp
  module/services/page_event_manager.cpp
  module/services/top_bar_insets.cpp
  module/tests/startup_test.cpp
  platform/channels/tests/standard_method_codec_test.cpp
  platform/foundation/curl_transport.cpp
  platform/foundation/property_list_serialization.cpp
  platform/imagekit/jpeg_coder.cpp
  platform/imagekit/png_coder.cpp
  platform/imagekit/tests/gif_coder_test.cpp
  platform/imagekit/tests/jpeg_coder_test.cpp
  platform/imagekit/tests/png_coder_test.cpp
  platform/imagekit/tests/webp_avif_coder_test.cpp
  platform/plugins/package_info_plugin.cpp
  platform/ui/navigation/page_routes.cpp
  platform/ui/tests/layout_test.cpp
  platform/ui_raster/cairo_canvas.cpp
  platform/ui_raster/pango_paragraph.cpp
  platform/ui_raster/tests/pango_text_engine_test.cpp
  platform/ui_raster/tests/scene_test.cpp
  platform/ui_raster/tests/screenshot_test.cpp
  platform/ui_raster/tests/sweep_and_blur_style_test.cpp
)

function(nimbo_collect_dirs dir out)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(all ${dir})
  foreach(sub IN LISTS subdirs)
    nimbo_collect_dirs(${sub} found)
    list(APPEND all ${found})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(nimbo_apply_unity_exceptions)
  if(NOT NIMBO_UNITY)
    return()
  endif()
  nimbo_collect_dirs(${PROJECT_SOURCE_DIR} dirs)
  set(files "")
  foreach(rel IN LISTS NIMBO_UNITY_ALONE)
    list(APPEND files ${PROJECT_SOURCE_DIR}/${rel})
  endforeach()
  set_source_files_properties(${files} DIRECTORY ${dirs}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
