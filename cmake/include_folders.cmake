# The include folders that hold the layout of src/ (see the top of CONVENTIONS.md).
#
# Headers live beside their sources and are included as "folder/file.h" from src/. Rather than
# move them into include trees (every file and every include line would change), every target
# compiles against a folder of its own in the build tree that holds symbolic links to only the
# folders it may include: a header of a higher folder is simply not there, so including it fails
# the build, where a check after the fact would let it build. The rule lives in one list in
# CMakeLists.txt (ROULETTE_FOLDERS).
#
# The engine's headers are linked one by one: the public ones into the folder every target
# sees, the window's (render/gl) and the sound card's (audio/openal) into folders of their own
# that only their libraries hand on, and a header that includes a third-party library's
# (Bullet, SQLite, FreeType, libpng, SDL, GL, OpenAL) into none, so it stays the engine's own.
# The links are made anew at every configure: a header added or removed is seen at the next
# build (the globs are checked at every build), a header that starts including such a library at
# the next configure (which `make build` runs every time).

set(ROULETTE_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)
# What makes an engine header private: it includes a library only the engine links.
set(ROULETTE_ENGINE_LIBRARY_INCLUDE
  "#include <(SDL|epoxy/|GL/|AL/|sqlite3|bt[A-Z]|Bullet|LinearMath|bullet/|ft2build|freetype|png\\.h)")

# The folders `folder` may include: itself and every folder before it in ROULETTE_FOLDERS.
function(roulette_visible_folders folder out)
  list(FIND ROULETTE_FOLDERS ${folder} rank)
  if(rank LESS 0)
    message(FATAL_ERROR "${folder} is not in ROULETTE_FOLDERS")
  endif()
  math(EXPR count "${rank} + 1")
  list(SUBLIST ROULETTE_FOLDERS 0 ${count} visible)
  set(${out} ${visible} PARENT_SCOPE)
endfunction()

# Makes <root>/<name>/ anew with a link to src/<folder> for each folder given.
function(roulette_link_folders name)
  set(dir ${ROULETTE_INCLUDE_ROOT}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder ${ARGN})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
endfunction()

# The include folder of the target built from src/<folder>: its own headers and those of the
# game folders it may see (the engine's public headers come with the platform target). The
# target hands the folder on to what links it, which is higher and may see all of it.
function(roulette_game_includes target folder)
  get_property(linked GLOBAL PROPERTY ROULETTE_LINKED_FOLDERS)
  if(NOT folder IN_LIST linked)
    roulette_visible_folders(${folder} visible)
    list(REMOVE_ITEM visible platform)
    roulette_link_folders(${folder} ${visible})
    set_property(GLOBAL APPEND PROPERTY ROULETTE_LINKED_FOLDERS ${folder})
  endif()
  target_include_directories(${target} PUBLIC ${ROULETTE_INCLUDE_ROOT}/${folder})
  # The third-party libraries' own headers are the engine's business too; the system folders
  # would otherwise answer for them.
  target_include_directories(${target} BEFORE PRIVATE ${ROULETTE_INCLUDE_ROOT}/no_engine_libraries)
endfunction()

# Splits src/platform's headers into the public folder (engine/), the window's
# (engine_window/), the sound card's (engine_openal/) and the engine's own (linked nowhere),
# and writes the stand-ins that stop a game target including a third-party library's header.
function(roulette_engine_includes)
  set(src ${PROJECT_SOURCE_DIR}/src/platform)
  foreach(part engine engine_window engine_openal)
    file(REMOVE_RECURSE ${ROULETTE_INCLUDE_ROOT}/${part})
  endforeach()
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS RELATIVE ${src} ${src}/*.h)
  foreach(header ${headers})
    if(header MATCHES "^render/gl/")
      set(part engine_window)
    elseif(header MATCHES "^audio/openal/")
      set(part engine_openal)
    else()
      file(STRINGS ${src}/${header} library REGEX "${ROULETTE_ENGINE_LIBRARY_INCLUDE}")
      if(library)
        continue()
      endif()
      set(part engine)
    endif()
    get_filename_component(subdir ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${ROULETTE_INCLUDE_ROOT}/${part}/platform/${subdir})
    file(CREATE_LINK ${src}/${header} ${ROULETTE_INCLUDE_ROOT}/${part}/platform/${header} SYMBOLIC)
  endforeach()

  set(stubs ${ROULETTE_INCLUDE_ROOT}/no_engine_libraries)
  file(REMOVE_RECURSE ${stubs})
  foreach(header sqlite3.h SDL.h SDL2/SDL.h epoxy/gl.h GL/gl.h GL/glew.h AL/al.h AL/alc.h
      AL/alext.h btBulletDynamicsCommon.h btBulletCollisionCommon.h
      bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h ft2build.h png.h)
    file(WRITE ${stubs}/${header} "#error \"<${header}> is the engine's: use src/platform's \
interface (only src/platform includes the libraries it wraps)\"\n")
  endforeach()
endfunction()
